// FDPLAY's build of the checks: the assembly loop over the chunk in far memory.
#include "framedec/segment_checks.h"

extern "C" void CheckSegmentPixels(SegmentChecks::Block* block);

namespace SegmentChecks {

using ChunkWalk::Refusal;
static_assert(static_cast<u8>(Refusal::kNone) == 0 && static_cast<u8>(Refusal::kChunkEnds) == 3 &&
                  static_cast<u8>(Refusal::kOutsideFrame) == 4,
              "segment_checks.inc gives these codes");

// Every DOS record lies in a far chunk buffer; one that does not is refused, never
// passed unchecked.
Refusal Check(ChunkWalk::RecordBytes& bytes, u16 kind, u32 data, u32 size,
              ChunkWalk::FrameShape frame, bool* foreign, bool stopAtForeign) {
  u16 segment = bytes.Segment();
  if (segment == 0 || data > kLastEnd || size > kLastEnd - data) return Refusal::kChunkEnds;
  Block b{static_cast<u16>(data), segment, static_cast<u16>(size), kind, frame.width,
          frame.height, static_cast<u16>(frame.Bytes()), stopAtForeign, 0, 0};
  CheckSegmentPixels(&b);
  if (b.foreign) *foreign = true;
  return static_cast<Refusal>(b.refusal);
}

}  // namespace SegmentChecks
