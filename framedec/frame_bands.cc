// The bands of a frame and the split of a frame-wide chunk into band chunks.
#include "framedec/frame_bands.h"

namespace FrameBands {
namespace {

using namespace FlicFormat;

// The chunk's data read forward through a small buffer, never past `size`; positions
// count from the data's first byte.
class Cursor {
 public:
  Cursor(ChunkWalk::RecordBytes& bytes, u32 data, u32 size)
      : bytes_(bytes), data_(data), size_(size) {}

  u32 Pos() const { return base_ + at_; }
  u32 Data() const { return data_; }

  bool Byte(u8* out) {
    if (at_ == filled_ && !Fill()) return false;
    *out = buffer_[at_++];
    return true;
  }
  bool Word(u16* out) {
    u8 low, high;
    if (!Byte(&low) || !Byte(&high)) return false;
    *out = static_cast<u16>(low | high << 8);
    return true;
  }
  bool Skip(u32 count) {
    if (size_ - Pos() < count) return false;
    u32 pos = Pos() + count;
    if (pos - base_ <= filled_) {
      at_ = static_cast<u16>(pos - base_);
    } else {
      base_ = pos;
      at_ = filled_ = 0;
    }
    return true;
  }

 private:
  bool Fill() {
    base_ += filled_;
    at_ = filled_ = 0;
    if (base_ >= size_) return false;
    u32 left = size_ - base_;
    filled_ = left < sizeof(buffer_) ? static_cast<u16>(left) : sizeof(buffer_);
    bytes_.Read(data_ + base_, buffer_, filled_);
    return true;
  }

  ChunkWalk::RecordBytes& bytes_;
  u32 data_, size_;
  u32 base_ = 0;  // chunk position of buffer_[0]
  u16 at_ = 0, filled_ = 0;
  u8 buffer_[128];
};

u32 Magnitude(u8 size) { return size < 0x80 ? size : 0x100u - size; }
bool Negative(u8 size) { return size >= 0x80; }

void PutWord(u8* at, u32 value) {
  at[0] = static_cast<u8>(value);
  at[1] = static_cast<u8>(value >> 8);
}

// Positions inside the band of the line being read, checked against its window.
class BandWrites {
 public:
  explicit BandWrites(const Layout& layout) : layout_(layout) {}

  // Moves to line `y` (of band `band`); its first byte is then the position.
  void Line(u16 band, u32 y) {
    window_ = layout_.Window(band);
    pos_ = (y - layout_.FirstLine(band)) * layout_.width;
  }
  void Move(u32 by) { pos_ += by; }
  // `count` bytes written at the position, which moves behind them.
  bool Write(u32 count) {
    if (pos_ > window_ || window_ - pos_ < count) return false;
    pos_ += count;
    return true;
  }

 private:
  const Layout& layout_;
  u32 window_ = 0, pos_ = 0;
};

SplitStatus SplitByteRun(Cursor& in, const Layout& layout, Plan* plan) {
  BandWrites out(layout);
  for (u16 b = 0; b < layout.bands; ++b) {
    Band& band = plan->band[b];
    band.empty = false;
    band.start = in.Pos();
    band.lines = layout.Lines(b);
    u32 first = layout.FirstLine(b);
    for (u32 y = first; y < first + band.lines; ++y) {
      out.Line(b, y);
      u8 packets;
      if (!in.Byte(&packets)) return SplitStatus::kChunkEnds;
      for (; packets != 0; --packets) {
        u8 size;
        if (!in.Byte(&size)) return SplitStatus::kChunkEnds;
        u32 count = Magnitude(size);
        if (!in.Skip(Negative(size) ? count : 1)) return SplitStatus::kChunkEnds;
        if (!out.Write(count)) return SplitStatus::kOutsideBand;
      }
    }
    band.end = in.Pos();
  }
  return SplitStatus::kOk;
}

SplitStatus SplitByteDelta(Cursor& in, const Layout& layout, Plan* plan) {
  BandWrites out(layout);
  u16 skipLines, lines;
  if (!in.Word(&skipLines) || !in.Word(&lines)) return SplitStatus::kChunkEnds;
  u32 end = static_cast<u32>(skipLines) + lines;
  for (u32 y = skipLines; y < end; ++y) {
    if (y >= layout.height) return SplitStatus::kOutsideBand;
    u16 b = static_cast<u16>(y / layout.linesPerBand);
    Band& band = plan->band[b];
    if (band.empty) {  // the chunk's first line in this band
      u32 bandEnd = static_cast<u32>(layout.FirstLine(b)) + layout.Lines(b);
      band.empty = false;
      band.start = in.Pos() - 4;
      band.headerBytes = 4;
      PutWord(band.header, y - layout.FirstLine(b));
      PutWord(band.header + 2, (end < bandEnd ? end : bandEnd) - y);
    }
    out.Line(b, y);
    u8 packets;
    if (!in.Byte(&packets)) return SplitStatus::kChunkEnds;
    for (; packets != 0; --packets) {
      u8 skip, size;
      if (!in.Byte(&skip) || !in.Byte(&size)) return SplitStatus::kChunkEnds;
      out.Move(skip);
      u32 count = Magnitude(size);
      if (!in.Skip(Negative(size) ? 1 : count)) return SplitStatus::kChunkEnds;
      if (!out.Write(count)) return SplitStatus::kOutsideBand;
    }
    band.end = in.Pos();
  }
  return SplitStatus::kOk;
}

SplitStatus SplitWordDelta(Cursor& in, const Layout& layout, Plan* plan) {
  BandWrites out(layout);
  u16 lines;
  if (!in.Word(&lines)) return SplitStatus::kChunkEnds;
  u16 counted[kBandsMax] = {};
  u32 y = 0;
  while (lines != 0) {
    u32 wordAt = in.Pos();
    u16 word;
    if (!in.Word(&word)) return SplitStatus::kChunkEnds;
    if (word & 0x8000) {  // a skip of 65536 - word lines, as the routine reads it
      y += 0x10000u - word;
      if (y > layout.height) y = layout.height;  // past the frame; no sum overflows
      continue;
    }
    if (y >= layout.height) return SplitStatus::kOutsideBand;
    u16 b = static_cast<u16>(y / layout.linesPerBand);
    Band& band = plan->band[b];
    if (band.empty) {
      // The band's chunk: its line count, and a skip to this line when a skip word
      // of the frame's chunk (just before this word) crossed the band's first line.
      u32 gap = y - layout.FirstLine(b);
      band.empty = false;
      band.headerBytes = gap ? 4 : 2;
      band.start = wordAt - band.headerBytes;
      if (gap) PutWord(band.header + 2, 0x10000u - gap);
    }
    ++counted[b];
    out.Line(b, y);
    for (u16 packets = word; packets != 0; --packets) {
      u8 skip, size;
      if (!in.Byte(&skip) || !in.Byte(&size)) return SplitStatus::kChunkEnds;
      out.Move(skip);
      u32 count = Magnitude(size);
      if (!in.Skip(Negative(size) ? 2 : 2 * count)) return SplitStatus::kChunkEnds;
      if (!out.Write(2 * count)) return SplitStatus::kOutsideBand;
    }
    band.end = in.Pos();
    ++y;
    --lines;
  }
  for (u16 b = 0; b < layout.bands; ++b) PutWord(plan->band[b].header, counted[b]);
  return SplitStatus::kOk;
}

SplitStatus SplitCopy(u32 size, const Layout& layout, Plan* plan) {
  if (size < layout.FrameBytes()) return SplitStatus::kChunkEnds;
  for (u16 b = 0; b < layout.bands; ++b) {
    Band& band = plan->band[b];
    band.empty = false;
    band.start = layout.Start(b);
    band.lines = layout.Lines(b);
    band.end = band.start + static_cast<u32>(band.lines) * layout.width;
  }
  return SplitStatus::kOk;
}

}  // namespace

u16 Layout::Lines(u16 band) const {
  u32 first = FirstLine(band);
  u32 left = height - first;
  return static_cast<u16>(left < linesPerBand ? left : linesPerBand);
}

u32 Layout::Window(u16 band) const {
  u32 start = Start(band);
  u32 toSegmentEnd = kSegmentBytes - (start & 15);
  u32 toFrameEnd = FrameBytes() - start;
  return toFrameEnd < toSegmentEnd ? toFrameEnd : toSegmentEnd;
}

u32 Layout::BlockBytes() const {
  return (Start(static_cast<u16>(bands - 1)) & ~15u) + kSegmentBytes;
}

LayoutStatus MakeLayout(u16 width, u16 height, Layout* layout) {
  *layout = Layout{};
  if (width == 0 || height == 0) return LayoutStatus::kEmpty;
  if (width > kBandBytesMax) return LayoutStatus::kLineTooLong;
  u32 frameBytes = static_cast<u32>(width) * height;
  u32 perBand = height;
  if (frameBytes > kSegmentBytes) {  // a frame of one segment stays one band at offset 0
    perBand = kBandBytesMax / width;
  }
  u32 bands = (height + perBand - 1) / perBand;
  if (bands > kBandsMax) return LayoutStatus::kTooManyBands;
  layout->width = width;
  layout->height = height;
  layout->linesPerBand = static_cast<u16>(perBand);
  layout->bands = static_cast<u16>(bands);
  return LayoutStatus::kOk;
}

const char* LayoutStatusText(LayoutStatus status) {
  switch (status) {
    case LayoutStatus::kOk: return "ok";
    case LayoutStatus::kEmpty: return "frames without pixels";
    case LayoutStatus::kLineTooLong: return "a line longer than one segment (65520 bytes)";
    case LayoutStatus::kTooManyBands: return "frames larger than the player can hold";
  }
  return "unknown layout status";
}

SplitStatus Split(ChunkWalk::RecordBytes& record, u32 data, u32 size, u16 kind,
                  const Layout& layout, Plan* plan) {
  plan->bands = layout.bands;
  for (u16 b = 0; b < kBandsMax; ++b) plan->band[b] = Band{};
  Cursor in(record, data, size);
  SplitStatus status;
  switch (kind) {
    case kByteRun: status = SplitByteRun(in, layout, plan); break;
    case kByteDelta: status = SplitByteDelta(in, layout, plan); break;
    case kWordDelta: status = SplitWordDelta(in, layout, plan); break;
    case kCopy: status = SplitCopy(size, layout, plan); break;
    default: return SplitStatus::kNotPixels;
  }
  for (u16 b = 0; b < layout.bands; ++b) {  // from data positions to record positions
    plan->band[b].start += data;
    plan->band[b].end += data;
  }
  return status;
}

u16 ByteRunLines(ChunkWalk::RecordBytes& record, u32 data, u32 size, u16 width, u16 lines,
                 u32* bytes) {
  Cursor in(record, data, size);
  u16 whole = 0;
  *bytes = 0;
  for (; whole < lines; ++whole) {
    u8 ignored, packet;
    if (!in.Byte(&ignored)) break;  // the packet count
    u32 covered = 0;
    bool ends = false;
    while (covered < width) {
      if (!in.Byte(&packet) || !in.Skip(Negative(packet) ? Magnitude(packet) : 1)) {
        ends = true;  // the packet read no further: its size counts for nothing
        break;
      }
      covered += Magnitude(packet);
    }
    if (ends) break;
    *bytes = in.Pos();
  }
  return whole;
}

namespace {

// Line skips are held at a line past 65536, which no frame reaches and no sum passes.
constexpr u32 kLinesBeyond = 0x10000;

u32 AddSkip(u32 y, u16 word) {
  y += 0x10000u - word;
  return y > kLinesBeyond ? kLinesBeyond : y;
}

bool IsSkip(u16 word) { return (word & 0xC000) == 0xC000; }

}  // namespace

u32 WordDeltaLeadSkips(ChunkWalk::RecordBytes& record, u32 data, u32 size, u32* bytes) {
  Cursor in(record, data, size);
  u32 lines = 0;
  *bytes = 0;
  u16 word;
  while (in.Word(&word) && IsSkip(word)) {
    lines = AddSkip(lines, word);
    *bytes = in.Pos();
  }
  return lines;
}

WordDeltaRun WordDeltaLines(ChunkWalk::RecordBytes& record, u32 data, u32 size, u16 lines,
                            u32 first, u32 end) {
  Cursor in(record, data, size);
  WordDeltaRun run;
  run.next = first;
  while (run.lines < lines) {
    u32 y = run.next;
    u16 word;
    for (;;) {  // the words before the packet count
      if (!in.Word(&word)) return run;
      if (!(word & 0x8000)) break;
      if (IsSkip(word)) y = AddSkip(y, word);  // else a last pixel, kept with the line
    }
    if (y >= end) {
      run.stopped = true;
      run.stopLine = y;
      return run;
    }
    for (u16 packets = word; packets != 0; --packets) {
      u8 skip, size;
      if (!in.Byte(&skip) || !in.Byte(&size)) return run;
      if (!in.Skip(Negative(size) ? 2 : 2 * Magnitude(size))) return run;
    }
    ++run.lines;
    run.bytes = in.Pos();
    run.next = y + 1;
  }
  return run;
}

const char* SplitStatusText(SplitStatus status) {
  switch (status) {
    case SplitStatus::kOk: return "ok";
    case SplitStatus::kChunkEnds: return "chunk ends before its last field";
    case SplitStatus::kOutsideBand: return "packet writes outside the frame's band";
    case SplitStatus::kNotPixels: return "not a chunk of pixels";
  }
  return "unknown split status";
}

}  // namespace FrameBands
