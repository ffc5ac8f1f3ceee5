// FDPLAY's assembly checks of pixel chunks (framedec/segment_checks.inc) in the CPU
// emulator, from their test image (SEGCHECK.EXE), for tests and fuzzing against the
// C++ checks: each call places the chunk in a segment of its own, followed by bytes
// of the caller's choosing (the fast loop reads a little past a chunk's end), and the
// check's block in another; only the block may change.
#pragma once

#include <string>
#include <vector>

#include "framedec/chunk_walk.h"
#include "framedec/emu/machine.h"

namespace FrameDecoder::Emu {

struct SegmentVerdict {
  bool returned = false;
  std::string error;
  ChunkWalk::Refusal refusal = ChunkWalk::Refusal::kNone;
  bool foreign = false;
  u32 strayWrite = CallOutcome::kNoStrayWrite;
  uint64_t instructions = 0;
  bool undecided = false;       // the repair left the chunk to the general one
  std::vector<u8> chunk;        // the repair: the chunk's bytes after the call (its old length)
  bool afterKept = true;        // the repair: the bytes behind the chunk unchanged
  u16 size = 0;                 // the DELTA_FLC repair: the chunk's new length
  std::vector<std::pair<u32, u8>> pixels;  // and the last pixels it kept
};

class SegmentCheckCalls {
 public:
  // The repair's block and fix-ups: the segment after the chunk's, so that the writes
  // it may make (count bytes, the block, the fix-ups) lie in one stretch of memory.
  static constexpr u16 kRepairSegment = 0x5000;
  static constexpr u16 kChunkSegment = 0x4000, kBlockSegment = 0x6000, kBlockOffset = 0x0031;

  bool Load(const char* imagePath, std::string* error);
  // Checks `data` (at most kLastEnd bytes) for a frame of width x height (below
  // 65536 bytes) at `offset` in its segment (offset + size at most kLastEnd); the
  // bytes behind it in the segment are `after`, repeated.
  SegmentVerdict Check(u16 kind, const std::vector<u8>& data, u16 width, u16 height, bool stop,
                       u16 offset = 0x0123, u8 after = 0x80);
  // The one-pass repair of BYTE_RUN data, room for `fixupsMax` fix-ups.
  SegmentVerdict Repair(const std::vector<u8>& data, u16 width, u16 height, u16 fixupsMax,
                        u16 offset = 0x0123, u8 after = 0x80);
  // The one-pass repair of DELTA_FLC data, room for `fixupsMax` words taken out and
  // `pixelsMax` last pixels.
  SegmentVerdict RepairWords(const std::vector<u8>& data, u16 width, u16 height, u16 fixupsMax,
                             u16 pixelsMax, u16 offset = 0x0123, u8 after = 0x80);

 private:
  SegmentVerdict RunRepair(u16 kind, const std::vector<u8>& data, u16 width, u16 height,
                           u16 fixupsMax, u16 pixelsMax, u16 offset, u8 after);

  Machine machine_;
};

}  // namespace FrameDecoder::Emu
