#include "framedec/chunk_walk.h"

#include "framedec/packet_checks.h"
#include "framedec/segment_checks.h"

namespace ChunkWalk {
namespace {

using namespace FlicFormat;
using namespace PacketChecks;

// COLOR_64 and COLOR_256: every packet inside the chunk, and its colours inside the
// 256 entries of the palette (the routine that keeps a palette buffer writes there).
Refusal CheckPalette(Reader& in) {
  u16 packets;
  if (!in.Word(&packets)) return Refusal::kChunkEnds;
  u32 entry = 0;
  for (; packets != 0; --packets) {
    const u8* p;
    if (!in.Take(2, &p)) return Refusal::kChunkEnds;
    entry += p[0];
    u32 entries = p[1] == 0 ? 256 : p[1];
    if (!in.Skip(3 * entries)) return Refusal::kChunkEnds;
    if (entry > 256 || entries > 256 - entry) return Refusal::kOutsidePalette;
    entry += entries;
  }
  return Refusal::kNone;
}

// A chunk's data for the repairs, which count from its first byte.
class ChunkData final : public ForeignChunks::ByteAccess {
 public:
  ChunkData(RecordBytes& bytes, u32 base) : bytes_(bytes), base_(base) {}
  u8 Get(u32 pos) override { return bytes_.Get(base_ + pos); }
  void Put(u32 pos, u8 value) override { bytes_.Put(base_ + pos, value); }
  void Read(u32 pos, u8* out, u16 count) override { bytes_.Read(base_ + pos, out, count); }
  void MoveDown(u32 to, u32 from, u32 count) override {
    bytes_.MoveDown(base_ + to, base_ + from, count);
  }

 private:
  RecordBytes& bytes_;
  u32 base_;
};

Refusal FromOutcome(ForeignChunks::Outcome outcome) {
  switch (outcome) {
    case ForeignChunks::Outcome::kTooManyPackets: return Refusal::kTooManyPackets;
    case ForeignChunks::Outcome::kTooManyLastPixels: return Refusal::kTooManyLastPixels;
    case ForeignChunks::Outcome::kOutsideFrame: return Refusal::kLastPixelOutside;
    default: return Refusal::kNone;  // repaired, as written, or left for the check
  }
}

}  // namespace

const char* RefusalText(Refusal refusal) {
  switch (refusal) {
    case Refusal::kNone: return "fits";
    case Refusal::kHeaderBeyondRecord: return "chunk header beyond the frame record";
    case Refusal::kSizeBeyondRecord: return "chunk size beyond the frame record";
    case Refusal::kChunkEnds: return "chunk ends before its last field";
    case Refusal::kOutsideFrame: return "packet writes outside the frame";
    case Refusal::kOutsidePalette: return "colours beyond the 256 of the palette";
    case Refusal::kCopyShort: return "copy chunk shorter than the frame";
    case Refusal::kTooManyPackets: return "a BYTE_RUN line needs more than 255 packets";
    case Refusal::kTooManyLastPixels: return "more last-pixel words than lines kept (512)";
    case Refusal::kLastPixelOutside: return "last-pixel word outside the frame";
  }
  return "unknown refusal";
}

namespace {

// The check of one chunk's data as it stands; `*foreign` tells whether it holds other
// writers' forms, where `stopAtForeign` ends the check without a verdict. The pixel
// chunks of the usual frame, of one segment, take the hot loop of SegmentChecks.
Refusal CheckData(RecordBytes& bytes, u16 kind, u32 data, u32 size, FrameShape frame,
                  bool* foreign, bool stopAtForeign) {
  bool pixels = kind == kByteRun || kind == kByteDelta || kind == kWordDelta;
  if (pixels && frame.Bytes() < 0x10000) {
    return SegmentChecks::Check(bytes, kind, data, size, frame, foreign, stopAtForeign);
  }
  u8 block[kWindowBytes];
  Window window{bytes, data, size, block, block};
  Reader in(window);
  switch (kind) {
    case kByteRun:
    case kByteDelta:
    case kWordDelta:
      return CheckPixels(in, FrameSpan(frame.Bytes()), kind, frame, foreign, stopAtForeign);
    case kColour64:
    case kColour256: return CheckPalette(in);
    case kCopy: return size < frame.Bytes() ? Refusal::kCopyShort : Refusal::kNone;
    default: return Refusal::kNone;  // BLACK, and kinds with nothing to show
  }
}

Action ActionOf(u16 kind) {
  switch (kind) {
    case kByteRun: return Action::kByteRun;
    case kByteDelta: return Action::kByteDelta;
    case kWordDelta: return Action::kWordDelta;
    case kColour64: return Action::kPalette64;
    case kColour256: return Action::kPalette256;
    case kBlack: return Action::kBlack;
    case kCopy: return Action::kCopy;
    default: return Action::kNothing;
  }
}

}  // namespace

// The check comes first: most chunks hold no other writer's form and are read once.
// One that does is repaired (the check stops at the first such form) and checked
// after the repair; where the repair changes nothing (the chunk ends before it could
// finish), the chunk is checked as it stands. FDPLAY repairs and checks most BYTE_RUN
// and DELTA_FLC chunks of other writers in one pass (SegmentChecks::RepairByteRun and
// RepairWordDelta), with the same verdict, the same bytes and the same last pixels.
Refusal CheckChunk(RecordBytes& bytes, u16 kind, u32 data, u32* size, FrameShape frame,
                   ForeignChunks::LastPixels* pixels, Step* step) {
  *step = Step{};
  bool foreign = false;
  Refusal r = CheckData(bytes, kind, data, *size, frame, &foreign, true);
  bool lastPixels = false;
  bool decided = false;
  if (foreign && frame.Bytes() < 0x10000) {
    decided = kind == kByteRun
                  ? SegmentChecks::RepairByteRun(bytes, data, *size, frame, &r)
                  : SegmentChecks::RepairWordDelta(bytes, data, size, frame, pixels, &r);
    lastPixels = decided && kind == kWordDelta && pixels->Count() != 0;
  }
  if (foreign && !decided) {
    ChunkData chunk(bytes, data);
    ForeignChunks::Outcome repair =
        kind == kByteRun
            ? ForeignChunks::RepairByteRun(chunk, size, frame.width, frame.height)
            : ForeignChunks::RepairWordDelta(chunk, size, frame.width, frame.width,
                                             frame.Bytes(), pixels);
    Refusal refused = FromOutcome(repair);
    if (refused != Refusal::kNone) return refused;
    bool again = false;
    r = CheckData(bytes, kind, data, *size, frame, &again, false);
    lastPixels = repair == ForeignChunks::Outcome::kRepaired && kind == kWordDelta &&
                 pixels->Count() != 0;
  }
  if (r != Refusal::kNone) return r;
  step->action = ActionOf(kind);
  step->kind = kind;
  step->data = data;
  step->size = *size;
  step->lastPixels = lastPixels;
  return Refusal::kNone;
}

bool Walk::Next(Step* step) {
  if (refusal_ != Refusal::kNone || done_ >= chunks_) return false;
  ++done_;
  chunkSize_ = 0;
  if (bodySize_ - pos_ < kChunkHeaderBytes) {
    refusal_ = Refusal::kHeaderBeyondRecord;
    return false;
  }
  u8 header[kChunkHeaderBytes];
  bytes_.Read(pos_, header, kChunkHeaderBytes);
  chunkSize_ = Dword(header);
  if (chunkSize_ < kChunkHeaderBytes || chunkSize_ > bodySize_ - pos_) {
    refusal_ = Refusal::kSizeBeyondRecord;
    return false;
  }
  u32 dataSize = chunkSize_ - kChunkHeaderBytes;
  refusal_ = CheckChunk(bytes_, Word(header + kChunkTypeAt), pos_ + kChunkHeaderBytes,
                        &dataSize, frame_, pixels_, step);
  pos_ += chunkSize_;
  return refusal_ == Refusal::kNone;
}

}  // namespace ChunkWalk
