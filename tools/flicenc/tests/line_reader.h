// A FLIC reader for the writer's tests, written from the format's published description
// alone (it shares nothing with the frame decoder or its twin): it keeps the lines of a
// frame apart, as readers that address a frame by line and column do. A packet that
// runs past the end of its line, a line count or skip past the frame's height, a
// BYTE_RUN packet-count byte that disagrees with the packets that cover the line, or
// a chunk that ends early is a fault, reported with the frame and line.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/types.h"

namespace linereader {

struct Frame {
  std::vector<u8> pixels;         // width * height, line by line
  std::array<u8, 768> dac{};      // the colour registers' 6-bit values after the frame
};

struct Flic {
  bool flc = false;
  u16 width = 0, height = 0;
  std::vector<Frame> frames;      // every frame record, the ring frame included
};

// Reads the whole file; false with a message naming the first fault.
bool Read(const std::vector<u8>& file, Flic* flic, std::string* error);

}  // namespace linereader
