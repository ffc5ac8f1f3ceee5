// The FLIC container as a player of the frame decoder reads it: a 128-byte file
// header, frame records of 16-byte headers, each a list of chunks behind 6-byte chunk
// headers. Little-endian throughout. Freestanding, for the DOS and the host players.
#pragma once

#include "platform/types.h"

namespace FlicFormat {

constexpr u16 kFileHeaderBytes = 128;
constexpr u16 kFrameHeaderBytes = 16;
constexpr u16 kChunkHeaderBytes = 6;

constexpr u16 kFliMagic = 0xAF11;    // file header word 4
constexpr u16 kFlcMagic = 0xAF12;
constexpr u16 kFrameMagic = 0xF1FA;  // frame header word 4; other records are skipped

// File header: size (dword 0), magic (4), frames (6), width (8), height (10), bits per
// pixel (12); FLC files give the file offset of their first frame as dword 80.
constexpr u16 kMagicAt = 4, kFramesAt = 6, kWidthAt = 8, kHeightAt = 10, kDepthAt = 12,
              kFirstFrameAt = 80;
// Frame header: size (dword 0), magic (4, at kMagicAt as in the file header), chunks
// (6). Chunk header: size (dword 0), type (4).
constexpr u16 kFrameChunksAt = 6, kChunkTypeAt = 4;

enum ChunkKind : u16 {
  kColour256 = 4,
  kWordDelta = 7,   // DELTA_FLC
  kColour64 = 11,
  kByteDelta = 12,  // DELTA_FLI
  kBlack = 13,
  kByteRun = 15,
  kCopy = 16,
};

inline u16 Word(const u8* p) { return static_cast<u16>(p[0] | p[1] << 8); }
inline u32 Dword(const u8* p) { return Word(p) | static_cast<u32>(Word(p + 2)) << 16; }

}  // namespace FlicFormat
