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
  machine_.AllowFrame(128);  // the repairs keep their locals on FDPLAY's stack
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
                         height, static_cast<u16>(frameBytes), stop, 0xEE, 0xEE, 0, 0, 0,
                         0, 0, 0, 0};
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
  return RunRepair(15, data, width, height, fixupsMax, 0, offset, after);
}

SegmentVerdict SegmentCheckCalls::RepairWords(const std::vector<u8>& data, u16 width, u16 height,
                                              u16 fixupsMax, u16 pixelsMax, u16 offset, u8 after) {
  return RunRepair(7, data, width, height, fixupsMax, pixelsMax, offset, after);
}

// The block at offset 0 of the repair segment, then the fix-ups (3 bytes each for
// BYTE_RUN, 2 for DELTA_FLC), then the pixels' offsets and values.
SegmentVerdict SegmentCheckCalls::RunRepair(u16 kind, const std::vector<u8>& data, u16 width,
                                            u16 height, u16 fixupsMax, u16 pixelsMax, u16 offset,
                                            u8 after) {
  SegmentVerdict v;
  u32 frameBytes = u32{width} * height;
  if (frameBytes >= 0x10000 || offset > SegmentChecks::kLastEnd ||
      data.size() > size_t{SegmentChecks::kLastEnd} - offset || fixupsMax > 0x3000 ||
      pixelsMax > 0x1000) {
    v.error = "not a chunk for a frame of one segment";
    return v;
  }
  std::vector<u8> segment(0x10000, after);
  std::copy(data.begin(), data.end(), segment.begin() + offset);
  machine_.Write(Linear(kChunkSegment, 0), segment.data(), segment.size());
  constexpr u16 kFixups = 0x0040;
  const u16 pixelAt = static_cast<u16>(kFixups + (kind == 15 ? 3 : 2) * fixupsMax);
  const u16 pixelValue = static_cast<u16>(pixelAt + 4 * pixelsMax);
  const u16 end = static_cast<u16>(pixelValue + pixelsMax);
  SegmentChecks::Block b{offset, kChunkSegment, static_cast<u16>(data.size()), kind, width,
                         height, static_cast<u16>(frameBytes), 0, 0xEE, 0xEE, 0, kFixups,
                         fixupsMax, pixelAt, pixelValue, 0xEEEE, pixelsMax};
  machine_.Write(Linear(kRepairSegment, 0), &b, sizeof b);
  u32 start = Linear(kChunkSegment, offset);
  machine_.AllowWrites(start, Linear(kRepairSegment, end) - start);
  CallOutcome out = machine_.Call(kind == 15 ? 2 : 3, {kRepairSegment, 0});
  machine_.Read(Linear(kRepairSegment, 0), &b, sizeof b);
  v.returned = out.returned && out.spAfter == out.spBefore && out.bpKept && out.ssKept &&
               out.dsAfter == out.dsBefore && !out.directionAfter;
  v.error = out.returned ? (v.returned ? "" : "the calling convention broken") : out.error;
  v.undecided = b.refusal == SegmentChecks::kUndecided;
  v.refusal = static_cast<ChunkWalk::Refusal>(b.refusal);
  v.foreign = b.foreign == 1;
  if (b.foreign > 1) v.error = "the foreign flag not written";
  v.strayWrite = out.strayWrite;
  v.instructions = out.instructions;
  std::vector<u8> now = machine_.Read(Linear(kChunkSegment, 0), 0x10000);
  v.chunk.assign(now.begin() + offset, now.begin() + offset + data.size());
  for (size_t i = offset + data.size(); i < now.size(); ++i) v.afterKept &= now[i] == after;
  v.size = b.size;
  if (kind != 15 && b.pixels > pixelsMax) {
    v.error = "more pixels told than there are slots";
  } else if (kind != 15) {
    std::vector<u8> slots = machine_.Read(Linear(kRepairSegment, pixelAt), 5 * pixelsMax);
    for (u16 i = 0; i < b.pixels; ++i) {
      const u8* at = slots.data() + 4 * i;
      v.pixels.emplace_back(at[0] | at[1] << 8 | at[2] << 16 | u32{at[3]} << 24,
                            slots[4 * pixelsMax + i]);
    }
  }
  return v;
}

}  // namespace FrameDecoder::Emu
