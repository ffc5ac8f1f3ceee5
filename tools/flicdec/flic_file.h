// The FLIC container: a 128-byte header, then frames, each a list of chunks. Reads
// FLI (AF11h) and FLC (AF12h) files held in memory and checks every size against the
// bytes that are there.
#pragma once

#include <string>
#include <vector>

#include "framedec/flic_format.h"
#include "platform/types.h"

namespace flicdec {

// The chunk kinds as the DOS player knows them.
using FlicFormat::ChunkKind;
using FlicFormat::kBlack;
using FlicFormat::kByteDelta;
using FlicFormat::kByteRun;
using FlicFormat::kColour256;
using FlicFormat::kColour64;
using FlicFormat::kCopy;
using FlicFormat::kWordDelta;

struct Chunk {
  u16 kind;
  const u8* data;  // the bytes behind the 6-byte chunk header
  size_t size;
};

struct FlicFrame {
  std::vector<Chunk> chunks;
};

struct Flic {
  bool flc = false;
  u16 width = 0, height = 0;
  u16 frameCount = 0;      // frames of the animation, without the ring frame
  std::vector<FlicFrame> frames; // as stored, the ring frame last when there is one
};

// Parses `file` (which must outlive the result). False with a message naming the
// damaged place when the file is not a FLIC file or a size points outside it.
bool ParseFlic(const std::vector<u8>& file, Flic* flic, std::string* error);

}  // namespace flicdec
