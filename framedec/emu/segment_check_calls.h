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

namespace framedec::emu {

struct SegmentVerdict {
  bool returned = false;
  std::string error;
  ChunkWalk::Refusal refusal = ChunkWalk::Refusal::kNone;
  bool foreign = false;
  u32 strayWrite = CallOutcome::kNoStrayWrite;
  uint64_t instructions = 0;
};

class SegmentCheckCalls {
 public:
  static constexpr u16 kChunkSegment = 0x4000, kBlockSegment = 0x6000, kBlockOffset = 0x0031;

  bool Load(const char* imagePath, std::string* error);
  // Checks `data` (at most kLastEnd bytes) for a frame of width x height (below
  // 65536 bytes) at `offset` in its segment (offset + size at most kLastEnd); the
  // bytes behind it in the segment are `after`, repeated.
  SegmentVerdict Check(u16 kind, const std::vector<u8>& data, u16 width, u16 height, bool stop,
                       u16 offset = 0x0123, u8 after = 0x80);

 private:
  Machine machine_;
};

}  // namespace framedec::emu
