#include "framedec/foreign_chunks.h"

namespace ForeignChunks {
namespace {

// Size bytes are two's complement; -128 stands for 128 units.
u32 Magnitude(u8 size) { return size < 0x80 ? size : 0x100u - size; }
bool Negative(u8 size) { return size >= 0x80; }

// One pass over a chunk with a read cursor and a write cursor that never runs ahead of
// it: what is kept moves down over what was dropped. A dry walk writes nothing and
// only learns whether anything would change and where everything would go.
class Walk {
 public:
  Walk(ByteAccess& bytes, u32 size, bool write) : bytes_(&bytes), size_(size), write_(write) {}

  Walk Dry() const {
    Walk copy(*this);
    copy.write_ = false;
    copy.pending_ = 0;  // this walk's own moves stay with it
    return copy;
  }

  [[gnu::always_inline]] bool Has(u32 count) const { return size_ - read_ >= count; }
  // Has(k + 1) first. Read through a window of near bytes, filled from the position
  // asked for: the walk reads forward, a little ahead of its cursor.
  [[gnu::always_inline]] u8 At(u32 k) {
    u32 pos = read_ + k;
    u32 i = pos - base_;
    if (i >= filled_) {
      Refill(pos);
      i = 0;
    }
    return window_[i];
  }
  [[gnu::always_inline]] u16 WordAt(u32 k) { return static_cast<u16>(At(k) | At(k + 1) << 8); }
  u32 Read() const { return read_; }
  u32 Out() const { return out_; }

  // The packets of the BYTE_RUN line whose count byte is at the read cursor, read as
  // the published description reads them: until they have covered `width` pixels.
  // Their bytes (the count byte not included) and number; false when the chunk ends
  // first. The one loop over every packet of a chunk in other writers' forms: it
  // follows the window's index along with the position.
  bool LineByWidth(u16 width, u32* bytes, u32* packets) {
    u32 left = size_ - read_;  // the chunk's bytes from the cursor on
    u32 at = 1, covered = 0, count = 0;
    u32 i = read_ + at - base_;  // at's place in the window, at or past its end if not in it
    while (covered < width) {
      if (at >= left) return false;
      if (i >= filled_) {
        Refill(read_ + at);
        i = 0;
      }
      u8 size = window_[i];
      u32 length = Negative(size) ? 1 + Magnitude(size) : 2;
      at += length;
      i += length;
      if (at > left) return false;
      covered += Magnitude(size);
      ++count;
    }
    *bytes = at - 1;
    *packets = count;
    return true;
  }

  // The next `count` bytes go to the output as they are; they are moved only once
  // something before them has been dropped, and bytes kept one after another are
  // moved in one block, when the distance between the cursors next changes. Every
  // write lands on bytes already read (an emitted byte may replace the one about to
  // be dropped), so the window never holds a byte that changes before it is read.
  [[gnu::always_inline]] void Keep(u32 count) {
    if (write_ && out_ != read_) pending_ += count;
    read_ += count;
    out_ += count;
  }
  void Drop(u32 count) {
    Flush();
    read_ += count;
    changed_ = true;
  }
  void Emit(u8 value) {
    Flush();
    if (write_) bytes_->Put(out_, value);
    ++out_;
    changed_ = true;
  }
  // An output byte whose value is known only later.
  u32 Reserve() {
    Flush();
    changed_ = true;
    return out_++;
  }
  void Set(u32 at, u8 value) {
    if (write_) bytes_->Put(at, value);
  }
  // The rest of the chunk (padding and the like) stays behind what was walked.
  void Finish() {
    Keep(size_ - read_);
    Flush();
  }
  bool Changed() const { return changed_; }

 private:
  void Refill(u32 pos) {
    u32 left = size_ - pos;
    filled_ = left < sizeof window_ ? static_cast<u16>(left) : static_cast<u16>(sizeof window_);
    base_ = pos;
    bytes_->Read(pos, window_, filled_);
  }
  void Flush() {
    if (pending_ == 0) return;
    bytes_->MoveDown(out_ - pending_, read_ - pending_, pending_);
    pending_ = 0;
  }

 private:
  ByteAccess* bytes_;
  u32 size_;
  bool write_;
  u32 read_ = 0, out_ = 0;
  bool changed_ = false;
  u32 pending_ = 0;  // bytes kept that are still to move down, just below the cursors
  u32 base_ = 0;
  u16 filled_ = 0;
  u8 window_[512];
};

// --- BYTE_RUN ------------------------------------------------------------------------

// Writes the packets of the next `bytes` bytes merged: neighbouring literal pieces
// (one-pixel runs among them) into literal packets of up to 128 bytes, neighbouring
// runs of one value into runs of up to 127, runs of nothing left out. The same pixels,
// in fewer packets; returns how many.
u32 MergePackets(Walk& w, u32 bytes) {
  u32 end = w.Read() + bytes;
  u32 made = 0;
  bool literal = false, run = false;
  u32 literalSlot = 0, literalCount = 0, runCount = 0;
  u8 runValue = 0;
  auto closeLiteral = [&] {
    if (literal) w.Set(literalSlot, static_cast<u8>(0x100 - literalCount));
    literal = false;
  };
  auto closeRun = [&] {
    if (run) {
      w.Emit(static_cast<u8>(runCount));
      w.Emit(runValue);
    }
    run = false;
  };
  while (w.Read() < end) {
    u8 size = w.At(0);
    u32 count = Magnitude(size);
    if (!Negative(size) && count == 0) {
      w.Drop(2);
      continue;
    }
    if (!Negative(size) && count >= 2) {
      u8 value = w.At(1);
      closeLiteral();
      if (!run || runValue != value || runCount + count > 127) {
        closeRun();
        run = true;
        runValue = value;
        runCount = 0;
        ++made;
      }
      runCount += count;
      w.Drop(2);
      continue;
    }
    closeRun();
    if (literal && literalCount + count > 128) closeLiteral();
    if (!literal) {
      literal = true;
      literalSlot = w.Reserve();
      literalCount = 0;
      ++made;
    }
    w.Drop(1);
    w.Keep(Negative(size) ? count : 1);
    literalCount += count;
  }
  closeLiteral();
  closeRun();
  return made;
}

Outcome WalkByteRun(Walk& w, u16 width, u16 lines) {
  for (; lines != 0; --lines) {
    if (!w.Has(1)) return Outcome::kChunkEnds;
    u8 countByte = w.At(0);  // read first: the walk's window only moves forward
    u32 bytes, packets;
    if (!w.LineByWidth(width, &bytes, &packets)) return Outcome::kChunkEnds;
    if (packets <= 255) {
      if (countByte == packets) {
        w.Keep(1);
      } else {
        w.Emit(static_cast<u8>(packets));
        w.Drop(1);
      }
      w.Keep(bytes);
      continue;
    }
    Walk trial = w.Dry();
    trial.Drop(1);
    u32 merged = MergePackets(trial, bytes);
    if (merged > 255) return Outcome::kTooManyPackets;
    w.Drop(1);
    u32 slot = w.Reserve();
    MergePackets(w, bytes);
    w.Set(slot, static_cast<u8>(merged));
  }
  w.Finish();
  return Outcome::kAsWritten;
}

// --- DELTA_FLC -----------------------------------------------------------------------

Outcome WalkWordDelta(Walk& w, u16 width, u16 stride, u32 frameBytes, LastPixels* pixels) {
  // A frame of one segment takes its positions modulo 65536, as the routine does.
  bool segment = frameBytes <= 0x10000;
  auto wrap = [segment](u32 pos) { return segment ? pos & 0xFFFF : pos; };
  if (!w.Has(2)) return Outcome::kChunkEnds;
  u16 lines = w.WordAt(0);
  w.Keep(2);
  u32 line = 0;
  while (lines != 0) {
    if (!w.Has(2)) return Outcome::kChunkEnds;
    u16 word = w.WordAt(0);
    u32 last = wrap(line + width - 1);
    if ((word & 0xC000) == 0xC000) {  // a skip of 65536 - word lines
      line = wrap(line + wrap((0x10000u - word) * stride));
      w.Keep(2);
      continue;
    }
    if (word & 0x8000) {  // the last pixel of the current line
      if (last >= frameBytes) return Outcome::kOutsideFrame;
      if (!pixels->Add(last, static_cast<u8>(word))) return Outcome::kTooManyLastPixels;
      w.Drop(2);
      continue;
    }
    w.Keep(2);
    u32 pos = line;
    for (u16 packets = word; packets != 0; --packets) {
      if (!w.Has(2)) return Outcome::kChunkEnds;
      u8 skip = w.At(0), size = w.At(1);
      u32 bytes = 2 * Magnitude(size);
      u32 length = 2 + (Negative(size) ? 2 : bytes);
      if (!w.Has(length)) return Outcome::kChunkEnds;
      pos = wrap(pos + skip);
      // A reader of the published format stores the last pixel when it reads the
      // word, before the line's packets: a packet over that pixel has the last say.
      if (wrap(last - pos) < bytes) pixels->Forget(last);
      pos = wrap(pos + bytes);
      w.Keep(length);
    }
    line = wrap(line + stride);
    --lines;
  }
  w.Finish();
  return Outcome::kAsWritten;
}

}  // namespace

const char* OutcomeText(Outcome outcome) {
  switch (outcome) {
    case Outcome::kAsWritten: return "nothing to repair";
    case Outcome::kRepaired: return "repaired";
    case Outcome::kChunkEnds: return "chunk ends before its last field";
    case Outcome::kTooManyPackets: return "a BYTE_RUN line needs more than 255 packets";
    case Outcome::kTooManyLastPixels: return "more last-pixel words than lines kept (512)";
    case Outcome::kOutsideFrame: return "last-pixel word outside the frame";
  }
  return "unknown outcome";
}

void LastPixels::Store(ByteAccess& frame) const {
  for (u16 i = 0; i < count_; ++i) frame.Put(offsets_[i], values_[i]);
}

bool LastPixels::Add(u32 offset, u8 value) {
  if (count_ != 0 && offsets_[count_ - 1] == offset) {
    values_[count_ - 1] = value;
    return true;
  }
  if (count_ == kLastPixelsMax) return false;
  offsets_[count_] = offset;
  values_[count_] = value;
  ++count_;
  return true;
}

void LastPixels::Forget(u32 offset) {
  if (count_ != 0 && offsets_[count_ - 1] == offset) --count_;
}

Outcome RepairByteRun(ByteAccess& chunk, u32* size, u16 width, u16 lines) {
  Walk dry(chunk, *size, false);
  Outcome outcome = WalkByteRun(dry, width, lines);
  if (outcome != Outcome::kAsWritten || !dry.Changed()) return outcome;
  Walk w(chunk, *size, true);
  WalkByteRun(w, width, lines);
  *size = w.Out();
  return Outcome::kRepaired;
}

Outcome RepairWordDelta(ByteAccess& chunk, u32* size, u16 width, u16 stride,
                        u32 frameBytes, LastPixels* pixels) {
  pixels->Clear();
  Walk dry(chunk, *size, false);
  Outcome outcome = WalkWordDelta(dry, width, stride, frameBytes, pixels);
  pixels->Clear();
  if (outcome != Outcome::kAsWritten || !dry.Changed()) return outcome;
  Walk w(chunk, *size, true);
  WalkWordDelta(w, width, stride, frameBytes, pixels);
  *size = w.Out();
  return Outcome::kRepaired;
}

}  // namespace ForeignChunks
