// Chunks with known results, run through both the twin and the image.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "framedec/host_dac.h"

namespace FrameDecoder::Testing {

using ByteVec = std::vector<u8>;

enum Routine {
  kByteDelta = 1, kByteRun, kWordDelta, kLoadPackets, kPackets64, kPackets256,
  kRange64, kRange256, kZeroGrey,
};

struct Patch {
  size_t at;
  ByteVec bytes;
};

struct PixelCase {
  const char* name;
  Routine routine;
  ByteVec chunk;
  u16 stride;
  u16 lines;        // DecodeByteRun only
  size_t frameSize;
  std::vector<Patch> writes;  // every other byte of the frame keeps its value
  size_t consumed;
};

struct ColourCase {
  const char* name;
  Routine routine;
  ByteVec chunk;          // chunk data or colour array
  u16 first, count;       // colour ranges; `first` is the level for kZeroGrey
  std::vector<PortWrite> ports;  // DAC routines
  std::vector<Patch> writes;     // LoadPalettePackets
  size_t consumed;
};

inline void PrintTo(const PixelCase& c, std::ostream* os) { *os << c.name; }
inline void PrintTo(const ColourCase& c, std::ostream* os) { *os << c.name; }

std::vector<PixelCase> PixelCases();
std::vector<ColourCase> ColourCases();

// `unit` written `times` times; the parts one after the other.
ByteVec Repeat(ByteVec unit, size_t times);
ByteVec Cat(std::initializer_list<ByteVec> parts);

// The frame contents before a call: a pattern, so a stray write shows.
ByteVec Background(size_t size);
ByteVec Expected(const ByteVec& before, const std::vector<Patch>& writes);

}  // namespace FrameDecoder::Testing
