// The chunk walk's checks of pixel chunks (BYTE_RUN, DELTA_FLI, DELTA_FLC) for a frame
// of one segment, fewer than 65536 bytes: the hot loop of every player, run over every
// packet before the routines see it. Two builds of one behaviour, chosen by the source
// lists: the C++ checks over a window of the record's bytes (segment_checks.cc, the
// host and the test caller) and FDPLAY's, in assembly over the chunk where it lies in
// far memory (segment_checks.asm behind segment_checks_dos.cc). Both give the same
// refusal for every chunk, and tell alike whether it holds another writer's form.
#pragma once

#include <stddef.h>

#include "framedec/chunk_walk.h"

namespace SegmentChecks {

// Checks `size` bytes of pixel data of `kind` at `data` in `bytes` against `frame`
// (its Bytes() below 65536). `*foreign` is set at another writer's form (a BYTE_RUN
// line whose count byte disagrees with its packets read by the width, a DELTA_FLC
// last-pixel word); `stopAtForeign` ends the check there, without a refusal.
ChunkWalk::Refusal Check(ChunkWalk::RecordBytes& bytes, u16 kind, u32 data, u32 size,
                         ChunkWalk::FrameShape frame, bool* foreign, bool stopAtForeign);

// What the assembly checks read and write (segment_checks.inc): a chunk's data in
// real-mode memory, offset + size at most kLastEnd.
struct Block {
  u16 offset, segment, size, kind, width, height, bytes;
  u8 stop;
  u8 foreign;  // out
  u8 refusal;  // out: a ChunkWalk::Refusal
};
static_assert(offsetof(Block, size) == 4 && offsetof(Block, bytes) == 12 &&
                  offsetof(Block, stop) == 14 && offsetof(Block, foreign) == 15 &&
                  offsetof(Block, refusal) == 16,
              "segment_checks.inc relies on this layout");
constexpr u16 kLastEnd = 0xFFF0;

}  // namespace SegmentChecks
