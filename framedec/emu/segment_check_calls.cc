#include "framedec/emu/segment_check_calls.h"

#include "framedec/emu/image_calls.h"
#include "framedec/segment_checks.h"
#include "platform/host/whole_file.h"

namespace FrameDecoder::Emu {

bool SegmentCheckCalls::Load(const char* imagePath, std::string* error) {
  std::vector<u8> exe;
  std::string reason;
  if (!ReadWholeFile(imagePath, &exe, &reason)) {
    *error = std::string("cannot read ") + imagePath + ": " + reason;
    return false;
  }
  return machine_.LoadImage(exe, 0x2001, 0, error);  // its tables are read at their offsets from CS
}

SegmentVerdict SegmentCheckCalls::Check(u16 kind, const std::vector<u8>& data, u16 width,
                                        u16 height, bool stop, u16 offset, u8 after) {
  SegmentVerdict v;
  u32 frameBytes = u32{width} * height;
  if (frameBytes >= 0x10000 || offset > SegmentChecks::kLastEnd ||
      data.size() > size_t{SegmentChecks::kLastEnd} - offset) {
    v.error = "not a chunk for a frame of one segment";
    return v;
  }
  std::vector<u8> segment(0x10000, after);
  std::copy(data.begin(), data.end(), segment.begin() + offset);
  machine_.Write(Linear(kChunkSegment, 0), segment.data(), segment.size());
  SegmentChecks::Block b{offset, kChunkSegment, static_cast<u16>(data.size()), kind, width,
                         height, static_cast<u16>(frameBytes), stop, 0xEE, 0xEE, 0, 0, 0};
  u32 block = Linear(kBlockSegment, kBlockOffset);
  machine_.Write(block, &b, sizeof b);
  machine_.AllowWrites(block, sizeof b);
  CallOutcome out = machine_.Call(1, {kBlockSegment, kBlockOffset});
  machine_.Read(block, &b, sizeof b);
  v.returned = out.returned && out.spAfter == out.spBefore && out.bpKept && out.ssKept &&
               out.dsAfter == out.dsBefore && !out.directionAfter;
  v.error = out.returned ? (v.returned ? "" : "the calling convention broken") : out.error;
  v.refusal = static_cast<ChunkWalk::Refusal>(b.refusal);
  v.foreign = b.foreign == 1;
  if (b.foreign > 1) v.error = "the foreign flag not written";
  v.strayWrite = out.strayWrite;
  v.instructions = out.instructions;
  return v;
}

SegmentVerdict SegmentCheckCalls::Repair(const std::vector<u8>& data, u16 width, u16 height,
                                         u16 fixupsMax, u16 offset, u8 after) {
  SegmentVerdict v;
  u32 frameBytes = u32{width} * height;
  if (frameBytes >= 0x10000 || offset > SegmentChecks::kLastEnd ||
      data.size() > size_t{SegmentChecks::kLastEnd} - offset || fixupsMax > 0x3000) {
    v.error = "not a chunk for a frame of one segment";
    return v;
  }
  std::vector<u8> segment(0x10000, after);
  std::copy(data.begin(), data.end(), segment.begin() + offset);
  machine_.Write(Linear(kChunkSegment, 0), segment.data(), segment.size());
  constexpr u16 kFixups = 0x0040;
  SegmentChecks::Block b{offset, kChunkSegment, static_cast<u16>(data.size()), 15, width, height,
                         static_cast<u16>(frameBytes), 0, 0xEE, 0xEE, 0, kFixups, fixupsMax};
  machine_.Write(Linear(kRepairSegment, 0), &b, sizeof b);
  u32 start = Linear(kChunkSegment, offset);
  machine_.AllowWrites(start, Linear(kRepairSegment, kFixups + 3 * fixupsMax) - start);
  CallOutcome out = machine_.Call(2, {kRepairSegment, 0});
  machine_.Read(Linear(kRepairSegment, 0), &b, sizeof b);
  v.returned = out.returned && out.spAfter == out.spBefore && out.bpKept && out.ssKept &&
               out.dsAfter == out.dsBefore && !out.directionAfter;
  v.error = out.returned ? (v.returned ? "" : "the calling convention broken") : out.error;
  v.undecided = b.refusal == SegmentChecks::kUndecided;
  v.refusal = static_cast<ChunkWalk::Refusal>(b.refusal);
  v.foreign = b.foreign == 1;
  if (b.foreign > 1) v.error = "the fix-up flag not written";
  v.strayWrite = out.strayWrite;
  v.instructions = out.instructions;
  std::vector<u8> now = machine_.Read(Linear(kChunkSegment, 0), 0x10000);
  v.chunk.assign(now.begin() + offset, now.begin() + offset + data.size());
  for (size_t i = offset + data.size(); i < now.size(); ++i) v.afterKept &= now[i] == after;
  return v;
}

}  // namespace FrameDecoder::Emu
