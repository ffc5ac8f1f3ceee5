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

// A BYTE_RUN chunk in which Check found another writer's form, repaired and checked
// in one pass where that can be decided: true with the verdict of the check after the
// repair (ForeignChunks::RepairByteRun, then Check going on past other forms), the
// chunk rewritten as that repair rewrites it; false with the chunk untouched for the
// general repair. FDPLAY's build decides for every chunk whose lines read by the width
// (no line of more than 255 packets or a run of nothing, the chunk not ending first);
// the host's leaves every chunk to the general repair.
bool RepairByteRun(ChunkWalk::RecordBytes& bytes, u32 data, u32 size, ChunkWalk::FrameShape frame,
                   ChunkWalk::Refusal* refusal);

// A DELTA_FLC chunk in which Check found another writer's form (a last-pixel word),
// repaired and checked in one pass where that can be decided: true with the verdict of
// the check after the repair (ForeignChunks::RepairWordDelta, then Check going on past
// other forms), the chunk rewritten as that repair rewrites it, `*size` its new length
// and `pixels` the last pixels to store after the routine; false with the chunk
// untouched and `pixels` empty, for the general repair. FDPLAY's build decides for
// every chunk whose lines all lie inside it and whose last pixels lie inside the frame
// and fit the storage; the host's leaves every chunk to the general repair.
bool RepairWordDelta(ChunkWalk::RecordBytes& bytes, u32 data, u32* size, ChunkWalk::FrameShape frame,
                     ForeignChunks::LastPixels* pixels, ChunkWalk::Refusal* refusal);

// What the assembly checks read and write (segment_checks.inc): a chunk's data in
// real-mode memory, offset + size at most kLastEnd; for the BYTE_RUN repair, room for
// fix-ups of 3 bytes each (the count byte's offset, its new value), for the DELTA_FLC
// one, of 2 bytes each (the offset of a word to take out) and slots for the pixels.
struct Block {
  u16 offset, segment, size, kind, width, height, bytes;
  u8 stop;
  u8 foreign;  // out; the repairs: the chunk rewritten
  u8 refusal;  // out: a ChunkWalk::Refusal, or kUndecided from a repair
  u8 spare;
  u16 fixups, fixupsMax;
  u16 pixelAt, pixelValue;  // the DELTA_FLC repair: slots of dword offsets and of values,
  u16 pixels, pixelsMax;    // how many it filled (out), how many there are
};
static_assert(offsetof(Block, size) == 4 && offsetof(Block, bytes) == 12 &&
                  offsetof(Block, stop) == 14 && offsetof(Block, foreign) == 15 &&
                  offsetof(Block, refusal) == 16 && offsetof(Block, fixups) == 18 &&
                  offsetof(Block, fixupsMax) == 20 && offsetof(Block, pixelAt) == 22 &&
                  offsetof(Block, pixelValue) == 24 && offsetof(Block, pixels) == 26 &&
                  offsetof(Block, pixelsMax) == 28,
              "segment_checks.inc relies on this layout");
constexpr u16 kLastEnd = 0xFFF0;
constexpr u8 kUndecided = 0xFF;

}  // namespace SegmentChecks
