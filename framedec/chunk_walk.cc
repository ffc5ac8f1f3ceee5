#include "framedec/chunk_walk.h"

namespace ChunkWalk {
namespace {

using namespace FlicFormat;

// Size bytes are two's complement; -128 stands for 128 units.
inline u32 Magnitude(u8 size) { return size < 0x80 ? size : 0x100u - size; }
inline bool Negative(u8 size) { return size >= 0x80; }

constexpr u16 kWindowBytes = 1024;

// A chunk's data in a window of near bytes, filled a block at a time, so that a check
// costs a compare and a few loads per packet wherever the data lies (the DOS player's
// chunks are in far memory). The window's bytes end at `stop`; the chunk's bytes
// behind them, `beyond` of them, start at record position `next`.
struct Window {
  RecordBytes& bytes;
  u32 next;
  u32 beyond;
  u8* data;
  const u8* stop;
};

// Moves the window on to `at`, the first unread byte, and fills it: the new `at`, or
// null when fewer than `count` bytes are left in the chunk.
[[gnu::noinline]] const u8* Refill(Window& w, const u8* at, u16 count) {
  u32 held = static_cast<u32>(w.stop - at);
  u32 left = w.beyond + held;
  if (left < count) return nullptr;
  u32 from = w.next - held;
  u16 got = left < kWindowBytes ? static_cast<u16>(left) : kWindowBytes;
  w.bytes.Read(from, w.data, got);
  w.next = from + got;
  w.beyond = left - got;
  w.stop = w.data + got;
  return w.data;
}

// Passes from `at` over `count` bytes that reach past the window's end, which is left
// empty: the new `at`, or null when the chunk ends before.
[[gnu::noinline]] const u8* SkipBeyond(Window& w, const u8* at, u32 count) {
  u32 behind = count - static_cast<u32>(w.stop - at);
  if (behind > w.beyond) return nullptr;
  w.next += behind;
  w.beyond -= behind;
  w.stop = w.data;
  return w.data;
}

// Reads one chunk's data forward through its window. The cursor is the only state the
// hot paths change, and it never leaves the check's registers: a packet's header is
// read and its data passed over in place while the window holds them, and only the
// window's end takes the slow path that moves it on.
class Reader {
 public:
  explicit Reader(Window& window) : w_(window), at_(window.data) {}

  // The next `count` bytes (a few) in place, passed over; false when the chunk ends
  // before them.
  [[gnu::always_inline]] bool Take(u16 count, const u8** out) {
    if (Held() < count) {
      const u8* at = Refill(w_, at_, count);
      if (at == nullptr) return false;
      at_ = at;
    }
    *out = at_;
    at_ += count;
    return true;
  }
  [[gnu::always_inline]] bool Byte(u8* out) {
    const u8* p;
    if (!Take(1, &p)) return false;
    *out = *p;
    return true;
  }
  [[gnu::always_inline]] bool Word(u16* out) {
    const u8* p;
    if (!Take(2, &p)) return false;
    *out = static_cast<u16>(p[0] | p[1] << 8);
    return true;
  }
  // Passes over `count` bytes; false, with nothing passed, when the chunk ends before.
  [[gnu::always_inline]] bool Skip(u32 count) {
    if (count <= Held()) {
      at_ += count;
      return true;
    }
    const u8* at = SkipBeyond(w_, at_, count);
    if (at == nullptr) return false;
    at_ = at;
    return true;
  }

 private:
  [[gnu::always_inline]] u32 Held() const { return static_cast<u32>(w_.stop - at_); }

  Window& w_;
  const u8* at_;
};

// Positions in the frame as the routines compute them, and the test of each block
// they write. A frame of one segment takes every sum modulo 65536, and only a full
// 64 KB frame lets a block go on at offset 0. A larger frame uses plain sums, which
// only grow: they are held at one past the end once beyond it, which answers every
// test the same and cannot overflow.
class FrameSpan {
 public:
  explicit FrameSpan(u32 bytes) : bytes_(bytes), segment_(bytes <= 0x10000) {}

  [[gnu::always_inline]] u32 Add(u32 pos, u32 by) const { return Wrap(pos + by); }
  u32 Product(u32 count, u16 stride) const { return Wrap(count * stride); }

  // True, with `*pos` moved behind them, when `count` bytes from `*pos` lie in the frame.
  [[gnu::always_inline]] bool Take(u32* pos, u32 count) const {
    if (*pos > bytes_ || count > bytes_ - *pos) {
      if (!segment_ || bytes_ != 0x10000 || count > 0x10000) return false;
    }
    *pos = Add(*pos, count);
    return true;
  }

 private:
  [[gnu::always_inline]] u32 Wrap(u32 pos) const {
    if (segment_) return pos & 0xFFFF;
    return pos > bytes_ ? bytes_ + 1 : pos;
  }

  u32 bytes_;
  bool segment_;
};

// The same for the usual frame of fewer than 65536 bytes, in fewer steps: a block
// from a position inside the frame ends inside it exactly when the plain sum does
// (every block of a packet is short), and the positions it gives stay below 65536.
class SegmentSpan {
 public:
  explicit SegmentSpan(u32 bytes) : bytes_(bytes) {}

  [[gnu::always_inline]] u32 Add(u32 pos, u32 by) const { return (pos + by) & 0xFFFF; }
  u32 Product(u32 count, u16 stride) const { return (count * stride) & 0xFFFF; }

  // Every `count` is at most 256.
  [[gnu::always_inline]] bool Take(u32* pos, u32 count) const {
    u32 end = *pos + count;
    if (end > bytes_) return false;
    *pos = end;
    return true;
  }

 private:
  u32 bytes_;
};

// One packet behind its header: `data` bytes in the chunk (the run's value or the
// literal bytes), `bytes` written into the frame from `*pos`.
template <class Span>
[[gnu::always_inline]] inline Refusal Packet(Reader& in, const Span& frame, u32* pos, u32 bytes, u32 data) {
  if (!in.Skip(data)) return Refusal::kChunkEnds;
  return frame.Take(pos, bytes) ? Refusal::kNone : Refusal::kOutsideFrame;
}

template <class Span>
Refusal CheckByteDelta(Reader& in, const Span& frame, u16 stride) {
  u16 skipLines, lines;
  if (!in.Word(&skipLines) || !in.Word(&lines)) return Refusal::kChunkEnds;
  u32 line = frame.Product(skipLines, stride);
  for (; lines != 0; --lines, line = frame.Add(line, stride)) {
    u8 packets;
    if (!in.Byte(&packets)) return Refusal::kChunkEnds;
    u32 pos = line;
    for (; packets != 0; --packets) {
      const u8* p;
      if (!in.Take(2, &p)) return Refusal::kChunkEnds;
      pos = frame.Add(pos, p[0]);
      u32 count = Magnitude(p[1]);
      Refusal r = Packet(in, frame, &pos, count, Negative(p[1]) ? 1 : count);
      if (r != Refusal::kNone) return r;
    }
  }
  return Refusal::kNone;
}

// `*foreign` is set where a line's count byte disagrees with its packets read by the
// width (a packet after the width is covered, or too few to cover it): another
// writer's form, which RepairByteRun rewrites.
template <class Span>
Refusal CheckByteRun(Reader& in, const Span& frame, u16 stride, u16 lines, bool* foreign,
                     bool stopAtForeign) {
  u32 line = 0;
  for (; lines != 0; --lines, line = frame.Add(line, stride)) {
    u8 packets;
    if (!in.Byte(&packets)) return Refusal::kChunkEnds;
    u32 pos = line, covered = 0;
    for (; packets != 0; --packets) {
      u8 size;
      if (!in.Byte(&size)) return Refusal::kChunkEnds;
      u32 count = Magnitude(size);
      if (covered >= stride) {
        *foreign = true;
        if (stopAtForeign) return Refusal::kNone;
      }
      covered += count;
      Refusal r = Packet(in, frame, &pos, count, Negative(size) ? count : 1);
      if (r != Refusal::kNone) return r;
    }
    if (covered < stride) {
      *foreign = true;
      if (stopAtForeign) return Refusal::kNone;
    }
  }
  return Refusal::kNone;
}

// `*foreign` is set at a word whose top bits are 10 (another writer's last pixel of a
// line, which RepairWordDelta takes out; the routine would read a line skip).
template <class Span>
Refusal CheckWordDelta(Reader& in, const Span& frame, u16 stride, bool* foreign,
                       bool stopAtForeign) {
  u16 lines;
  if (!in.Word(&lines)) return Refusal::kChunkEnds;
  u32 line = 0;
  while (lines != 0) {
    u16 word;
    if (!in.Word(&word)) return Refusal::kChunkEnds;
    if (word & 0x8000) {  // a skip of 65536 - word lines, not a line of its own
      if (!(word & 0x4000)) {
        *foreign = true;
        if (stopAtForeign) return Refusal::kNone;
      }
      line = frame.Add(line, frame.Product(0x10000u - word, stride));
      continue;
    }
    u32 pos = line;
    for (u16 packets = word; packets != 0; --packets) {
      const u8* p;
      if (!in.Take(2, &p)) return Refusal::kChunkEnds;
      pos = frame.Add(pos, p[0]);
      u32 count = Magnitude(p[1]);
      Refusal r = Packet(in, frame, &pos, 2 * count, Negative(p[1]) ? 2 : 2 * count);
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

template <class Span>
Refusal CheckPixels(Reader& in, const Span& span, u16 kind, FrameShape frame, bool* foreign,
                    bool stopAtForeign) {
  switch (kind) {
    case kByteRun:
      return CheckByteRun(in, span, frame.width, frame.height, foreign, stopAtForeign);
    case kByteDelta: return CheckByteDelta(in, span, frame.width);
    default: return CheckWordDelta(in, span, frame.width, foreign, stopAtForeign);
  }
}

// The check of one chunk's data as it stands; `*foreign` tells whether it holds other
// writers' forms, where `stopAtForeign` ends the check without a verdict.
Refusal CheckData(RecordBytes& bytes, u16 kind, u32 data, u32 size, FrameShape frame,
                  bool* foreign, bool stopAtForeign) {
  u8 block[kWindowBytes];
  Window window{bytes, data, size, block, block};
  Reader in(window);
  switch (kind) {
    case kByteRun:
    case kByteDelta:
    case kWordDelta:
      if (frame.Bytes() < 0x10000) {
        return CheckPixels(in, SegmentSpan(frame.Bytes()), kind, frame, foreign, stopAtForeign);
      }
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
// finish), the chunk is checked as it stands.
Refusal CheckChunk(RecordBytes& bytes, u16 kind, u32 data, u32* size, FrameShape frame,
                   ForeignChunks::LastPixels* pixels, Step* step) {
  *step = Step{};
  bool foreign = false;
  Refusal r = CheckData(bytes, kind, data, *size, frame, &foreign, true);
  bool lastPixels = false;
  if (foreign) {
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
