// The checks of pixel chunks that the chunk walk shares with its twin for frames of
// one segment (segment_checks.cc): a chunk's data read forward through a window of
// near bytes, and the packets of BYTE_RUN, DELTA_FLI and DELTA_FLC placed in the frame
// with the routines' own position arithmetic. Only chunk_walk.cc and segment_checks.cc
// include it. Freestanding and without allocation.
#pragma once

#include "framedec/chunk_walk.h"

namespace ChunkWalk {
namespace PacketChecks {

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

// Moves the window on to the first unread byte, `held` bytes before its end, and fills
// it: the new cursor, or null when fewer than `count` bytes are left in the chunk.
[[gnu::noinline]] inline const u8* Refill(Window& w, u32 held, u16 count) {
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

// Passes from the cursor, `held` bytes before the window's end, over `count` bytes that
// reach past that end; the window is left empty: the new cursor, or null when the
// chunk ends before.
[[gnu::noinline]] inline const u8* SkipBeyond(Window& w, u32 held, u32 count) {
  u32 behind = count - held;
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
      const u8* at = Refill(w_, Held(), count);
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
    const u8* at = SkipBeyond(w_, Held(), count);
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

}  // namespace PacketChecks
}  // namespace ChunkWalk
