#include "framedec/chunk_walk.h"

namespace ChunkWalk {
namespace {

using namespace FlicFormat;

// Size bytes are two's complement; -128 stands for 128 units.
u32 Magnitude(u8 size) { return size < 0x80 ? size : 0x100u - size; }
bool Negative(u8 size) { return size >= 0x80; }

// Reads one chunk's data forward through a window of near bytes, filled a block at a
// time, so that a check costs a compare and a load per field wherever the data lies.
class Reader {
 public:
  Reader(RecordBytes& bytes, u32 start, u32 size) : bytes_(bytes), start_(start), size_(size) {}

  bool Has(u32 count) const { return size_ - pos_ >= count; }
  // Has(1) first.
  u8 Byte() {
    u32 k = pos_ - base_;
    if (k >= filled_) {
      Fill();
      k = 0;
    }
    ++pos_;
    return window_[k];
  }
  u16 Word() {
    u8 low = Byte();
    return static_cast<u16>(low | Byte() << 8);
  }
  void Skip(u32 count) { pos_ += count; }

 private:
  void Fill() {
    u32 left = size_ - pos_;
    filled_ = left < sizeof window_ ? static_cast<u16>(left) : static_cast<u16>(sizeof window_);
    base_ = pos_;
    bytes_.Read(start_ + pos_, window_, filled_);
  }

  RecordBytes& bytes_;
  u32 start_, size_;
  u32 pos_ = 0, base_ = 0;
  u16 filled_ = 0;
  u8 window_[256];
};

// Positions in the frame as the routines compute them, and the test of each block
// they write. A frame of one segment takes every sum modulo 65536, and only a full
// 64 KB frame lets a block go on at offset 0. A larger frame uses plain sums, which
// only grow: they are held at one past the end once beyond it, which answers every
// test the same and cannot overflow.
class FrameSpan {
 public:
  explicit FrameSpan(u32 bytes) : bytes_(bytes), segment_(bytes <= 0x10000) {}

  u32 Add(u32 pos, u32 by) const { return Wrap(pos + by); }
  u32 Product(u32 count, u16 stride) const { return Wrap(count * stride); }

  // True, with `*pos` moved behind them, when `count` bytes from `*pos` lie in the frame.
  bool Take(u32* pos, u32 count) const {
    if (*pos > bytes_ || count > bytes_ - *pos) {
      if (!segment_ || bytes_ != 0x10000 || count > 0x10000) return false;
    }
    *pos = Add(*pos, count);
    return true;
  }

 private:
  u32 Wrap(u32 pos) const {
    if (segment_) return pos & 0xFFFF;
    return pos > bytes_ ? bytes_ + 1 : pos;
  }

  u32 bytes_;
  bool segment_;
};

// One packet behind its header: `data` bytes in the chunk (the run's value or the
// literal bytes), `bytes` written into the frame from `*pos`.
Refusal Packet(Reader& in, const FrameSpan& frame, u32* pos, u32 bytes, u32 data) {
  if (!in.Has(data)) return Refusal::kChunkEnds;
  in.Skip(data);
  return frame.Take(pos, bytes) ? Refusal::kNone : Refusal::kOutsideFrame;
}

Refusal CheckByteDelta(Reader& in, const FrameSpan& frame, u16 stride) {
  if (!in.Has(4)) return Refusal::kChunkEnds;
  u16 skipLines = in.Word();
  u16 lines = in.Word();
  u32 line = frame.Product(skipLines, stride);
  for (; lines != 0; --lines, line = frame.Add(line, stride)) {
    if (!in.Has(1)) return Refusal::kChunkEnds;
    u32 pos = line;
    for (u8 packets = in.Byte(); packets != 0; --packets) {
      if (!in.Has(2)) return Refusal::kChunkEnds;
      pos = frame.Add(pos, in.Byte());
      u8 size = in.Byte();
      u32 count = Magnitude(size);
      Refusal r = Packet(in, frame, &pos, count, Negative(size) ? 1 : count);
      if (r != Refusal::kNone) return r;
    }
  }
  return Refusal::kNone;
}

Refusal CheckByteRun(Reader& in, const FrameSpan& frame, u16 stride, u16 lines) {
  u32 line = 0;
  for (; lines != 0; --lines, line = frame.Add(line, stride)) {
    if (!in.Has(1)) return Refusal::kChunkEnds;
    u32 pos = line;
    for (u8 packets = in.Byte(); packets != 0; --packets) {
      if (!in.Has(1)) return Refusal::kChunkEnds;
      u8 size = in.Byte();
      u32 count = Magnitude(size);
      Refusal r = Packet(in, frame, &pos, count, Negative(size) ? count : 1);
      if (r != Refusal::kNone) return r;
    }
  }
  return Refusal::kNone;
}

Refusal CheckWordDelta(Reader& in, const FrameSpan& frame, u16 stride) {
  if (!in.Has(2)) return Refusal::kChunkEnds;
  u16 lines = in.Word();
  u32 line = 0;
  while (lines != 0) {
    if (!in.Has(2)) return Refusal::kChunkEnds;
    u16 word = in.Word();
    if (word & 0x8000) {  // a skip of 65536 - word lines, not a line of its own
      line = frame.Add(line, frame.Product(0x10000u - word, stride));
      continue;
    }
    u32 pos = line;
    for (u16 packets = word; packets != 0; --packets) {
      if (!in.Has(2)) return Refusal::kChunkEnds;
      pos = frame.Add(pos, in.Byte());
      u8 size = in.Byte();
      u32 count = Magnitude(size);
      Refusal r = Packet(in, frame, &pos, 2 * count, Negative(size) ? 2 : 2 * count);
      if (r != Refusal::kNone) return r;
    }
    line = frame.Add(line, stride);
    --lines;
  }
  return Refusal::kNone;
}

// COLOR_64 and COLOR_256: every packet inside the chunk, and its colours inside the
// 256 entries of the palette (the routine that keeps a palette buffer writes there).
Refusal CheckPalette(Reader& in) {
  if (!in.Has(2)) return Refusal::kChunkEnds;
  u32 entry = 0;
  for (u16 packets = in.Word(); packets != 0; --packets) {
    if (!in.Has(2)) return Refusal::kChunkEnds;
    entry += in.Byte();
    u8 count = in.Byte();
    u32 entries = count == 0 ? 256 : count;
    if (!in.Has(3 * entries)) return Refusal::kChunkEnds;
    in.Skip(3 * entries);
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

Refusal CheckChunk(RecordBytes& bytes, u16 kind, u32 data, u32* size, FrameShape frame,
                   ForeignChunks::LastPixels* pixels, Step* step) {
  *step = Step{};
  step->kind = kind;
  step->data = data;
  ForeignChunks::Outcome repair = ForeignChunks::Outcome::kAsWritten;
  if (kind == kByteRun || kind == kWordDelta) {
    ChunkData chunk(bytes, data);
    repair = kind == kByteRun
                 ? ForeignChunks::RepairByteRun(chunk, size, frame.width, frame.height)
                 : ForeignChunks::RepairWordDelta(chunk, size, frame.width, frame.width,
                                                  frame.Bytes(), pixels);
    Refusal r = FromOutcome(repair);
    if (r != Refusal::kNone) return r;
  }
  step->size = *size;
  Reader in(bytes, data, *size);
  FrameSpan span(frame.Bytes());
  Refusal r = Refusal::kNone;
  switch (kind) {
    case kByteRun:
      step->action = Action::kByteRun;
      r = CheckByteRun(in, span, frame.width, frame.height);
      break;
    case kByteDelta:
      step->action = Action::kByteDelta;
      r = CheckByteDelta(in, span, frame.width);
      break;
    case kWordDelta:
      step->action = Action::kWordDelta;
      step->lastPixels = repair == ForeignChunks::Outcome::kRepaired && pixels->Count() != 0;
      r = CheckWordDelta(in, span, frame.width);
      break;
    case kColour64:
    case kColour256:
      step->action = kind == kColour64 ? Action::kPalette64 : Action::kPalette256;
      r = CheckPalette(in);
      break;
    case kBlack: step->action = Action::kBlack; break;
    case kCopy:
      step->action = Action::kCopy;
      if (*size < frame.Bytes()) r = Refusal::kCopyShort;
      break;
    default: break;
  }
  if (r != Refusal::kNone) *step = Step{};
  return r;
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
