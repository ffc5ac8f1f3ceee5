// The FLIC container: a 128-byte header, then frames, each a list of chunks. Reads
// FLI (AF11h) and FLC (AF12h) files held in memory and checks every size against the
// bytes that are there.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace flicdec {

enum ChunkKind : uint16_t {
  kColour256 = 4,
  kWordDelta = 7,   // DELTA_FLC
  kColour64 = 11,
  kByteDelta = 12,  // DELTA_FLI
  kBlack = 13,
  kByteRun = 15,
  kCopy = 16,
};

struct Chunk {
  uint16_t kind;
  const uint8_t* data;  // the bytes behind the 6-byte chunk header
  size_t size;
};

struct FlicFrame {
  std::vector<Chunk> chunks;
};

struct Flic {
  bool flc = false;
  uint16_t width = 0, height = 0;
  uint16_t frame_count = 0;      // frames of the animation, without the ring frame
  std::vector<FlicFrame> frames; // as stored, the ring frame last when there is one
};

// Parses `file` (which must outlive the result). False with a message naming the
// damaged place when the file is not a FLIC file or a size points outside it.
bool ParseFlic(const std::vector<uint8_t>& file, Flic* flic, std::string* error);

}  // namespace flicdec
