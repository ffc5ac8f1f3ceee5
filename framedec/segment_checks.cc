#include "framedec/segment_checks.h"

#include "framedec/packet_checks.h"

namespace SegmentChecks {

using namespace ChunkWalk;
using namespace ChunkWalk::PacketChecks;

Refusal Check(RecordBytes& bytes, u16 kind, u32 data, u32 size, FrameShape frame, bool* foreign,
              bool stopAtForeign) {
  u8 block[kWindowBytes];
  Window window{bytes, data, size, block, block};
  Reader in(window);
  return CheckPixels(in, SegmentSpan(frame.Bytes()), kind, frame, foreign, stopAtForeign);
}

// The host repairs through ForeignChunks' repairs and checks again (CheckChunk).
bool RepairByteRun(RecordBytes&, u32, u32, FrameShape, Refusal*) { return false; }
bool RepairWordDelta(RecordBytes&, u32, u32*, FrameShape, ForeignChunks::LastPixels*, Refusal*) {
  return false;
}

}  // namespace SegmentChecks
