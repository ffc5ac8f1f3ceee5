// FDPLAY's build of the checks: the assembly loop over the chunk in far memory.
#include "framedec/segment_checks.h"

#include "platform/dos/farmem.h"

extern "C" void CheckSegmentPixels(SegmentChecks::Block* block);
extern "C" void RepairSegmentByteRun(SegmentChecks::Block* block);
extern "C" void RepairSegmentWordDelta(SegmentChecks::Block* block);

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
          frame.height, static_cast<u16>(frame.Bytes()), stopAtForeign, 0, 0, 0, 0, 0,
          0, 0, 0, 0};
  CheckSegmentPixels(&b);
  if (b.foreign) *foreign = true;
  return static_cast<Refusal>(b.refusal);
}

// A fix-up for each line of a 320 x 200 frame and more; a chunk that needs more goes to
// the general repair. The DELTA_FLC repair's fix-ups take 2 bytes each.
constexpr u16 kFixupsMax = 480;
u8 Fixups[kFixupsMax * 3];


bool RepairByteRun(ChunkWalk::RecordBytes& bytes, u32 data, u32 size, ChunkWalk::FrameShape frame,
                   Refusal* refusal) {
  u16 segment = bytes.Segment();
  if (segment == 0 || data > kLastEnd || size > kLastEnd - data) return false;
  Block b{static_cast<u16>(data), segment, static_cast<u16>(size), FlicFormat::kByteRun,
          frame.width, frame.height, static_cast<u16>(frame.Bytes()), 0, 0, 0, 0,
          NearOffset(Fixups), kFixupsMax, 0, 0, 0, 0};
  RepairSegmentByteRun(&b);
  if (b.refusal == kUndecided) return false;
  *refusal = static_cast<Refusal>(b.refusal);
  return true;
}

bool RepairWordDelta(ChunkWalk::RecordBytes& bytes, u32 data, u32* size, ChunkWalk::FrameShape frame,
                     ForeignChunks::LastPixels* pixels, Refusal* refusal) {
  pixels->Clear();
  u16 segment = bytes.Segment();
  if (segment == 0 || data > kLastEnd || *size > kLastEnd - data) return false;
  ForeignChunks::LastPixels::Slots slots = pixels->SlotsToFill();
  Block b{static_cast<u16>(data), segment, static_cast<u16>(*size), FlicFormat::kWordDelta,
          frame.width, frame.height, static_cast<u16>(frame.Bytes()), 0, 0, 0, 0,
          NearOffset(Fixups), sizeof Fixups / 2, NearOffset(slots.offsets), NearOffset(slots.values), 0,
          ForeignChunks::kLastPixelsMax};
  RepairSegmentWordDelta(&b);
  if (b.refusal == kUndecided) return false;
  pixels->Filled(b.pixels);
  *size = b.size;
  *refusal = static_cast<Refusal>(b.refusal);
  return true;
}

}  // namespace SegmentChecks
