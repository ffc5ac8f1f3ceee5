// Frames larger than a segment decoded band by band: the layouts, and chunks for the
// whole frame (made here from the format's description, not by the project's writer)
// split into bands and decoded by the twin and by the image, against the twin
// decoding the whole frame at once.
#include "framedec/frame_bands.h"

#include <cstring>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "framedec/chunk_pieces.h"
#include "framedec/emu/image_calls.h"
#include "framedec/framedec.h"
#include "framedec/tests/cases.h"

namespace FrameDecoder::Testing {
namespace {

using FrameBands::Layout;
using FrameBands::LayoutStatus;
using FrameBands::Plan;
using FrameBands::SplitStatus;

struct LayoutRow {
  u16 width, height;
  LayoutStatus status;
  u16 linesPerBand, bands;
  u32 blockBytes;
};

TEST(FrameBandsTest, LayoutsByFrameSize) {
  const LayoutRow rows[] = {
      {320, 200, LayoutStatus::kOk, 200, 1, 65536},
      {256, 256, LayoutStatus::kOk, 256, 1, 65536},       // exactly one segment
      {65520, 1, LayoutStatus::kOk, 1, 1, 65536},
      {320, 240, LayoutStatus::kOk, 204, 2, 65280 + 65536},
      {400, 280, LayoutStatus::kOk, 163, 2, 65200 + 65536},
      {640, 480, LayoutStatus::kOk, 102, 5, 261120 + 65536},
      {641, 103, LayoutStatus::kOk, 102, 2, 65376 + 65536},  // band 1 at offset 6
      {1, 65535, LayoutStatus::kOk, 65535, 1, 65536},
      {2, 40000, LayoutStatus::kOk, 32760, 2, 65520 + 65536},  // a skip word reaches
      {65521, 1, LayoutStatus::kLineTooLong, 0, 0, 0},
      {0, 200, LayoutStatus::kEmpty, 0, 0, 0},
      {320, 0, LayoutStatus::kEmpty, 0, 0, 0},
      {65520, 33, LayoutStatus::kTooManyBands, 0, 0, 0},
      {65520, 32, LayoutStatus::kOk, 1, 32, 31 * 65520u + 65536},
  };
  for (const LayoutRow& row : rows) {
    SCOPED_TRACE(std::to_string(row.width) + " x " + std::to_string(row.height));
    Layout l;
    ASSERT_EQ(FrameBands::MakeLayout(row.width, row.height, &l), row.status);
    if (row.status != LayoutStatus::kOk) continue;
    EXPECT_EQ(l.linesPerBand, row.linesPerBand);
    EXPECT_EQ(l.bands, row.bands);
    EXPECT_EQ(l.BlockBytes(), row.blockBytes);
    u32 lines = 0;
    for (u16 b = 0; b < l.bands; ++b) {
      // Whole lines, one after another; each band and its offset inside one segment
      // that lies inside the block.
      EXPECT_EQ(l.FirstLine(b), lines);
      lines += l.Lines(b);
      u32 start = l.Start(b);
      EXPECT_LE((start & 15) + u32{l.Lines(b)} * l.width, 65536u);
      EXPECT_GE(l.Window(b), u32{l.Lines(b)} * l.width);
      EXPECT_LE((start & 15) + l.Window(b), 65536u);
      EXPECT_LE(start + l.Window(b), l.FrameBytes());
      EXPECT_LE((start & ~15u) + 65536, l.BlockBytes());
    }
    EXPECT_EQ(lines, row.height);
  }
}

// Chunks for a whole frame from the format's description, with skips that cross band
// lines and packets that run a few bytes on into the next line.
class FrameChunks {
 public:
  FrameChunks(u32 seed, u16 width, u16 height) : rng_(seed), width_(width), height_(height) {}

  unsigned Below(unsigned n) { return std::uniform_int_distribution<unsigned>(0, n - 1)(rng_); }

  // `zeroCounts`: the packet-count bytes left 0, as some writers do; `onePixel`: runs
  // of one pixel each, more than 255 a line, the count byte wrapped past 255.
  ByteVec ByteRun(bool zeroCounts = false, bool onePixel = false) {
    ByteVec c;
    for (unsigned y = 0; y < height_; ++y) {
      size_t countAt = c.size();
      c.push_back(0);
      unsigned packets = 0;
      for (unsigned x = 0; x < width_; ++packets) {
        unsigned n = 1 + Below(Below(3) ? 127 : 20);
        if (n > width_ - x) n = width_ - x;
        if (packets == 254 && !onePixel) n = width_ - x;  // the rest as one packet or a few
        if (n > 127) n = 127;
        if (onePixel) n = 1;
        if (onePixel || Below(2)) {  // a run: count, one value
          c.push_back(static_cast<u8>(n));
          c.push_back(Any());
        } else {        // literal: minus count, the bytes
          c.push_back(static_cast<u8>(0x100 - n));
          for (unsigned i = 0; i < n; ++i) c.push_back(Any());
        }
        x += n;
      }
      c[countAt] = static_cast<u8>(zeroCounts ? 0 : packets);
    }
    return c;
  }

  ByteVec ByteDelta() {
    ByteVec c;
    unsigned skip = Below(height_), lines = 1 + Below(height_ - skip);
    Word(&c, skip);
    Word(&c, lines);
    for (unsigned y = skip; y < skip + lines; ++y) Packets(&c, y, 1, true);
    return c;
  }

  // `lastPixels`: another writer's last-pixel words (top bits 10) before some lines.
  ByteVec WordDelta(bool lastPixels = false) {
    ByteVec c;
    Word(&c, 0);
    unsigned lines = 0;
    for (unsigned y = 0; y < height_; ++y, ++lines) {
      while (y + 1 < height_ && Below(3) == 0) {  // skips, some long
        unsigned skip = 1 + Below(std::min(height_ - y - 1, Below(4) ? 3u : 400u));
        Word(&c, 0x10000 - skip);
        y += skip;
      }
      if (lastPixels && Below(3) == 0) Word(&c, 0x8000u | Any());
      Packets(&c, y, 2, false);
    }
    c[0] = static_cast<u8>(lines);
    c[1] = static_cast<u8>(lines >> 8);
    return c;
  }

  // No packet past the end of a band's last line (of bands of `lines`).
  FrameChunks& KeepBandEnds(u16 lines) {
    bandLines_ = lines;
    return *this;
  }

  ByteVec Copy() {
    ByteVec c(size_t{width_} * height_);
    for (u8& b : c) b = Any();
    return c;
  }

 private:
  u8 Any() { return static_cast<u8>(Below(256)); }
  static void Word(ByteVec* c, unsigned w) {
    c->push_back(static_cast<u8>(w));
    c->push_back(static_cast<u8>(w >> 8));
  }

  // One line's packets (a count byte for bytes, a count word for words) inside the
  // line; the last line but one may end in a packet of a few bytes past its end.
  void Packets(ByteVec* c, unsigned y, unsigned unit, bool countByte) {
    size_t countAt = c->size();
    Word(c, 0);
    if (countByte) c->pop_back();
    bool bandEnd = bandLines_ != 0 && (y + 1) % bandLines_ == 0;
    unsigned end = width_ + (y + 1 < height_ && !bandEnd && Below(4) == 0 ? 8 : 0);
    unsigned pos = 0, made = 0, wanted = Below(Below(5) ? 6 : 60);
    for (; made < wanted; ++made) {
      unsigned skip = Below(Below(4) ? 10 : 256);
      unsigned n = 1 + Below(Below(3) ? 8 : 127);
      if (pos + skip + unit * n > end) break;
      c->push_back(static_cast<u8>(skip));
      bool run = Below(2);
      if (unit == 1) {  // DELTA_FLI: minus count is a run
        c->push_back(static_cast<u8>(run ? 0x100 - n : n));
        for (unsigned i = 0; i < (run ? 1 : n); ++i) c->push_back(Any());
      } else {          // DELTA_FLC: minus count is a run of one word
        c->push_back(static_cast<u8>(run ? 0x100 - n : n));
        for (unsigned i = 0; i < (run ? 2 : 2 * n); ++i) c->push_back(Any());
      }
      pos += skip + unit * n;
    }
    (*c)[countAt] = static_cast<u8>(made);
  }

  std::mt19937 rng_;
  u16 width_, height_;
  u16 bandLines_ = 0;
};

// The band's chunk as the routine reads it: from its start, the header laid over.
ByteVec BandChunk(const ByteVec& data, const FrameBands::Band& band) {
  ByteVec c(data.begin() + band.start, data.begin() + band.end);
  for (u8 i = 0; i < band.headerBytes; ++i) c[i] = band.header[i];
  return c;
}

Result Twin(Routine routine, const ByteVec& chunk, Frame frame, u16 stride, u16 lines) {
  Bytes b{chunk.data(), chunk.size()};
  switch (routine) {
    case kByteRun: return DecodeByteRun(b, frame, stride, lines);
    case kByteDelta: return DecodeByteDelta(b, frame, stride);
    default: return DecodeWordDelta(b, frame, stride);
  }
}

u16 Kind(Routine routine) {
  return routine == kByteRun ? FlicFormat::kByteRun
         : routine == kByteDelta ? FlicFormat::kByteDelta : FlicFormat::kWordDelta;
}

class BandedDecodeTest : public ::testing::Test {
 protected:
  static constexpr u32 kFrameLinear = 0x20000;  // paragraph-aligned, as DOS gives blocks

  void SetUp() override {
    std::string error;
    ASSERT_TRUE(image_.Load(FRAMEDEC_EXE_PATH, 0x1235, 0x0003, &error)) << error;
  }

  // The bands through the image: the frame in one block of the machine, each band
  // called at its segment:offset, the band's chunk right before the guard page.
  ByteVec ByImage(Routine routine, const ByteVec& data, const Layout& l, const Plan& plan,
                  const ByteVec& before) {
    Emu::Machine& m = image_.Cpu();
    m.Write(kFrameLinear, before.data(), before.size());
    m.AllowWrites(kFrameLinear, l.FrameBytes());
    for (u16 b = 0; b < plan.bands; ++b) {
      const FrameBands::Band& band = plan.band[b];
      if (band.empty) continue;
      ByteVec chunk = BandChunk(data, band);
      u32 chunkLinear = Emu::ImageCalls::kGuardPage - static_cast<u32>(chunk.size());
      m.Write(chunkLinear, chunk.data(), chunk.size());
      u32 frameLinear = kFrameLinear + l.Start(b);
      std::vector<u16> words = {static_cast<u16>(chunkLinear >> 4),
                                static_cast<u16>(chunkLinear & 15),
                                static_cast<u16>(frameLinear >> 4),
                                static_cast<u16>(frameLinear & 15), l.width};
      if (routine == kByteRun) words.push_back(band.lines);
      Emu::CallOutcome out = m.Call(routine, words);
      EXPECT_TRUE(out.returned) << "band " << b << ": " << out.error;
      EXPECT_EQ(out.strayWrite, Emu::CallOutcome::kNoStrayWrite) << "band " << b;
    }
    return m.Read(kFrameLinear, l.FrameBytes());
  }

  Emu::ImageCalls image_;
};

TEST_F(BandedDecodeTest, BandsDecodeAsTheWholeFrame) {
  const u16 sizes[][2] = {{320, 240}, {400, 280}, {640, 480}, {641, 103}, {33, 2000},
                          {2, 40000}, {320, 200}};
  u32 seed = 1;
  for (const auto& size : sizes) {
    Layout l;
    ASSERT_EQ(FrameBands::MakeLayout(size[0], size[1], &l), LayoutStatus::kOk);
    for (Routine routine : {kByteRun, kByteDelta, kWordDelta}) {
      for (int round = 0; round < 4; ++round, ++seed) {
        SCOPED_TRACE(std::to_string(size[0]) + " x " + std::to_string(size[1]) + " routine " +
                     std::to_string(routine) + " seed " + std::to_string(seed));
        FrameChunks make(seed, size[0], size[1]);
        ByteVec data = routine == kByteRun     ? make.ByteRun()
                       : routine == kByteDelta ? make.ByteDelta()
                                               : make.WordDelta();
        ByteVec before = Background(l.FrameBytes());
        ByteVec whole = before;
        Result r = Twin(routine, data, {whole.data(), whole.size()}, l.width, l.height);
        ASSERT_EQ(r.status, Status::kOk) << StatusText(r.status);

        // The chunk's data behind some other bytes of its record.
        ByteVec record(5, 0xEE);
        record.insert(record.end(), data.begin(), data.end());
        ChunkWalk::MemoryRecord bytes(record.data());
        Plan plan;
        ASSERT_EQ(FrameBands::Split(bytes, 5, static_cast<u32>(data.size()), Kind(routine), l, &plan),
                  SplitStatus::kOk);
        data = record;
        ByteVec banded = before;
        for (u16 b = 0; b < plan.bands; ++b) {
          if (plan.band[b].empty) continue;
          ByteVec c = BandChunk(data, plan.band[b]);
          Result br = Twin(routine, c, {banded.data() + l.Start(b), l.Window(b)}, l.width,
                           plan.band[b].lines);
          ASSERT_EQ(br.status, Status::kOk) << "band " << b;
          ASSERT_EQ(br.consumed, c.size()) << "band " << b;
        }
        ASSERT_EQ(banded, whole);
        // The image reads a band's chunk inside one segment, as a player holds it.
        bool fits = l.FrameBytes() <= 0x70000 - kFrameLinear;
        for (u16 b = 0; b < plan.bands; ++b) fits &= plan.band[b].end - plan.band[b].start <= 0xFFF0;
        if (fits) {
          ASSERT_EQ(ByImage(routine, data, l, plan, before), whole);
        }
      }
    }
  }
}

TEST(FrameBandsTest, CopyBandsAreTheirLines) {
  Layout l;
  ASSERT_EQ(FrameBands::MakeLayout(641, 103, &l), LayoutStatus::kOk);
  ByteVec data = FrameChunks(7, 641, 103).Copy();
  ChunkWalk::MemoryRecord bytes(data.data());
  Plan plan;
  ASSERT_EQ(FrameBands::Split(bytes, 0, static_cast<u32>(data.size()), FlicFormat::kCopy, l, &plan),
            SplitStatus::kOk);
  ByteVec frame;
  for (u16 b = 0; b < plan.bands; ++b) {
    ByteVec part = BandChunk(data, plan.band[b]);
    EXPECT_EQ(part.size(), size_t{plan.band[b].lines} * l.width);
    frame.insert(frame.end(), part.begin(), part.end());
  }
  EXPECT_EQ(frame, data);
  data.pop_back();
  EXPECT_EQ(FrameBands::Split(bytes, 0, static_cast<u32>(data.size()), FlicFormat::kCopy, l, &plan),
            SplitStatus::kChunkEnds);
}

// Chunks that a frame-wide check lets pass or that are cut, each refused by the split.
struct RefusalRow {
  const char* what;
  u16 width, height;
  u16 kind;
  ByteVec data;
  SplitStatus status;
};

TEST(FrameBandsTest, RefusesWhatLeavesABand) {
  // 640 x 480: bands of 102 lines; line 101 starts 64640 bytes into band 0, whose
  // segment ends 65536 bytes after the band's start.
  ByteVec farSkips = {101, 0, 1, 0, 5};  // DELTA_FLI: line 101, five packets
  for (int i = 0; i < 4; ++i) farSkips.insert(farSkips.end(), {255, 0});
  farSkips.insert(farSkips.end(), {0, 1, 7});  // one literal byte at 64640 + 1020
  ByteVec flcFar = {1, 0, 0x9B, 0xFF, 5, 0};  // DELTA_FLC: skip to line 101
  for (int i = 0; i < 4; ++i) flcFar.insert(flcFar.end(), {255, 0});
  flcFar.insert(flcFar.end(), {255, 1, 1, 2});  // a word past band 0's segment
  // 641 x 300: band 1 starts at offset 6 of its segment, which ends 65530 bytes on;
  // its line 101 (frame line 203) starts 64741 bytes into the band.
  ByteVec offsetEnd = {203, 0, 1, 0, 4, 255, 0, 255, 0, 255, 0, 24, 1, 7};
  ByteVec offsetLast = offsetEnd;
  offsetLast[11] = 23;  // the segment's last byte
  const RefusalRow rows[] = {
      {"DELTA_FLI packets past the band's segment", 640, 480, FlicFormat::kByteDelta, farSkips,
       SplitStatus::kOutsideBand},
      {"DELTA_FLI past a band at an offset", 641, 300, FlicFormat::kByteDelta, offsetEnd,
       SplitStatus::kOutsideBand},
      {"DELTA_FLI up to its segment's end", 641, 300, FlicFormat::kByteDelta, offsetLast,
       SplitStatus::kOk},
      {"DELTA_FLI lines past the frame", 640, 480, FlicFormat::kByteDelta,
       {0xDF, 1, 2, 0, 0, 0}, SplitStatus::kOutsideBand},
      {"DELTA_FLC packets past the band's segment", 640, 480, FlicFormat::kWordDelta, flcFar,
       SplitStatus::kOutsideBand},
      {"DELTA_FLC skip past the frame", 640, 480, FlicFormat::kWordDelta,
       {1, 0, 0x20, 0xFE, 0, 0}, SplitStatus::kOutsideBand},
      {"DELTA_FLC line count past its lines", 640, 480, FlicFormat::kWordDelta, {2, 0, 0, 0},
       SplitStatus::kChunkEnds},
      {"DELTA_FLI cut in a packet", 640, 480, FlicFormat::kByteDelta, {0, 0, 1, 0, 1, 0, 3, 1},
       SplitStatus::kChunkEnds},
      {"BYTE_RUN of one line", 640, 480, FlicFormat::kByteRun, {1, 0x80 + 0x7F, 0},
       SplitStatus::kChunkEnds},
      {"BYTE_RUN run past the frame's end", 640, 480, FlicFormat::kByteRun, {},
       SplitStatus::kOutsideBand},
      {"a palette chunk", 640, 480, FlicFormat::kColour256, {0, 0}, SplitStatus::kNotPixels},
  };
  for (const RefusalRow& row : rows) {
    SCOPED_TRACE(row.what);
    Layout l;
    ASSERT_EQ(FrameBands::MakeLayout(row.width, row.height, &l), LayoutStatus::kOk);
    ByteVec data = row.data;
    if (data.empty()) {  // 480 lines of 5 runs of 127 and one of 5, the last of 6
      for (int y = 0; y < 480; ++y) {
        data.push_back(6);
        for (int i = 0; i < 5; ++i) data.insert(data.end(), {127, 9});
        data.insert(data.end(), {static_cast<u8>(y == 479 ? 6 : 5), 9});
      }
    }
    ChunkWalk::MemoryRecord bytes(data.data());
    Plan plan;
    EXPECT_EQ(FrameBands::Split(bytes, 0, static_cast<u32>(data.size()), row.kind, l, &plan),
              row.status);
  }
}

struct LinesRow {
  u32 size;
  u16 lines;
  u16 whole;
  u32 bytes;
};

TEST(FrameBandsTest, ByteRunLinesEndByTheWidth) {
  // Width 4: a line of a run and a literal, one whose count byte is 0, one of a run.
  ByteVec data = {2, 3, 0x11, 0xFF, 0x22, 0, 0xFC, 1, 2, 3, 4, 1, 4, 0x33};
  const LinesRow rows[] = {
      {14, 3, 3, 14}, {14, 2, 2, 11}, {13, 3, 2, 11}, {11, 9, 2, 11},
      {5, 3, 1, 5}, {4, 3, 0, 0}, {0, 3, 0, 0}, {14, 0, 0, 0},
  };
  ChunkWalk::MemoryRecord bytes(data.data());
  for (const LinesRow& row : rows) {
    u32 got = 99;
    EXPECT_EQ(FrameBands::ByteRunLines(bytes, 0, row.size, 4, row.lines, &got), row.whole)
        << row.size << " bytes, " << row.lines << " lines";
    EXPECT_EQ(got, row.bytes) << row.size << " bytes, " << row.lines << " lines";
  }
  // A run past the width ends its line too.
  ByteVec over = {1, 5, 9, 1, 4, 9};
  ChunkWalk::MemoryRecord overBytes(over.data());
  u32 got;
  EXPECT_EQ(FrameBands::ByteRunLines(overBytes, 0, 6, 4, 5, &got), 2);
  EXPECT_EQ(got, 6u);
}

// The player's side of a chunk decoded a buffer at a time, over host memory.
class PiecePlayer final : public ChunkPieces::WordPlayer {
 public:
  PiecePlayer(const ByteVec& chunk, ByteVec* buffer, ByteVec* frame, u16 width)
      : chunk_(chunk), buffer_(buffer), frame_(frame), width_(width) {}
  u32 Fill(u32 at, u32 count) override {
    u32 n = std::min<u32>(count, static_cast<u32>(chunk_.size() - read_));
    std::memcpy(buffer_->data() + at, chunk_.data() + read_, n);
    read_ += n;
    return n;
  }
  void Move(u32 to, u32 from, u32 count) override {
    std::memmove(buffer_->data() + to, buffer_->data() + from, count);
  }
  void Decode(u32 at, u16 firstLine, u16 lines) override {
    EXPECT_EQ(firstLine, next_) << "pieces out of order";
    next_ = static_cast<u16>(firstLine + lines);
    size_t start = size_t{firstLine} * width_;
    Result r = DecodeByteRun({buffer_->data() + at, buffer_->size() - at},
                             {frame_->data() + start, size_t{lines} * width_}, width_, lines);
    EXPECT_EQ(r.status, Status::kOk);
    ++pieces;
  }
  void DecodeWords(u32 at, u16 firstLine, u16 lines,
                   const ForeignChunks::LastPixels* pixels) override {
    EXPECT_GE(firstLine, next_) << "pieces out of order";
    EXPECT_EQ(firstLine / bandLines, (firstLine + lines - 1) / bandLines)
        << "a piece of lines " << firstLine << " to " << firstLine + lines - 1
        << " beyond its band";
    skippedInto += firstLine > next_;
    next_ = static_cast<u16>(firstLine + LinesReached(buffer_->data() + at));
    size_t start = size_t{firstLine} * width_;
    Result r = DecodeWordDelta({buffer_->data() + at, buffer_->size() - at},
                               {frame_->data() + start, size_t{lines} * width_}, width_);
    EXPECT_EQ(r.status, Status::kOk);
    for (u16 i = 0; pixels != nullptr && i < pixels->Count(); ++i) {
      (*frame_)[start + pixels->Offset(i)] = pixels->Value(i);
    }
    ++pieces;
  }
  int pieces = 0;
  int skippedInto = 0;  // pieces that start where line skips of earlier bytes led
  u16 bandLines = 0xFFFF;

 private:
  // The frame line behind the last line of a DELTA_FLC chunk, from its first line.
  static unsigned LinesReached(const u8* c) {
    auto word = [&c] {
      unsigned w = c[0] | c[1] << 8;
      c += 2;
      return w;
    };
    unsigned y = 0;
    for (unsigned lines = word(); lines != 0; --lines, ++y) {
      unsigned w;
      while ((w = word()) & 0x8000) {
        if (w >= 0xC000) y += 0x10000 - w;
      }
      for (; w != 0; --w) {
        u8 size = c[1];
        c += 2 + (size >= 0x80 ? 2 : 2 * size);
      }
    }
    return y;
  }

 public:

 private:
  const ByteVec& chunk_;
  ByteVec* buffer_;
  ByteVec* frame_;
  u16 width_;
  size_t read_ = 0;
  u16 next_ = 0;
};

// The frame a whole BYTE_RUN or DELTA_FLC chunk gives, checked (and repaired) by the
// walk and decoded at once, last pixels stored: what its pieces must give too.
ByteVec WholeChunkFrame(const ByteVec& chunk, u16 kind, u16 width, u16 height, u32 frameBytes) {
  ByteVec whole = Background(frameBytes);
  ByteVec repaired = chunk;
  ChunkWalk::MemoryRecord bytes(repaired.data());
  u32 size = static_cast<u32>(repaired.size());
  ChunkWalk::Step step;
  ForeignChunks::LastPixels pixels;
  EXPECT_EQ(ChunkWalk::CheckChunk(bytes, kind, 0, &size, {width, height}, &pixels, &step),
            ChunkWalk::Refusal::kNone);
  Status status = kind == FlicFormat::kByteRun
                      ? DecodeByteRun({repaired.data(), size}, {whole.data(), whole.size()},
                                      width, height).status
                      : DecodeWordDelta({repaired.data(), size}, {whole.data(), whole.size()},
                                        width).status;
  EXPECT_EQ(status, Status::kOk);
  if (step.lastPixels) {
    ChunkWalk::MemoryRecord frame(whole.data());
    pixels.Store(frame);
  }
  return whole;
}

struct PiecesRow {
  u16 width, height;
  u32 room;         // the buffer's bytes
  bool zeroCounts;  // another writer's packet counts
  bool onePixel;    // lines of more than 255 packets, merged by the repair
  u32 cut;          // bytes taken off the chunk's end
  ChunkPieces::Status status;
};

TEST(FrameBandsTest, LargeByteRunDecodesPieceByPiece) {
  const PiecesRow rows[] = {
      {640, 480, 65520, false, false, 0, ChunkPieces::Status::kDecoded},
      {640, 480, 65520, true, false, 0, ChunkPieces::Status::kDecoded},
      {257, 300, 1000, true, false, 0, ChunkPieces::Status::kDecoded},
      {333, 7, 400, false, false, 0, ChunkPieces::Status::kDecoded},  // one line a piece
      {300, 400, 65520, false, true, 0, ChunkPieces::Status::kDecoded},
      {640, 480, 65520, false, false, 1, ChunkPieces::Status::kRefused},
      {640, 2, 300, false, false, 0, ChunkPieces::Status::kLineTooLong},
  };
  u32 seed = 40;
  for (const PiecesRow& row : rows) {
    SCOPED_TRACE(std::to_string(row.width) + " x " + std::to_string(row.height) + " in " +
                 std::to_string(row.room) + (row.zeroCounts ? ", counts 0" : ""));
    ByteVec chunk = FrameChunks(seed++, row.width, row.height).ByteRun(row.zeroCounts, row.onePixel);
    Layout l;
    ASSERT_EQ(FrameBands::MakeLayout(row.width, row.height, &l), LayoutStatus::kOk);
    ByteVec whole =
        WholeChunkFrame(chunk, FlicFormat::kByteRun, row.width, row.height, l.FrameBytes());
    ForeignChunks::LastPixels pixels;

    chunk.resize(chunk.size() - row.cut);
    ByteVec buffer(3 + row.room), frame = Background(l.FrameBytes());
    ChunkWalk::MemoryRecord bufferBytes(buffer.data());
    PiecePlayer player(chunk, &buffer, &frame, row.width);
    ChunkWalk::Refusal refusal;
    ChunkPieces::Status status = ChunkPieces::DecodeByteRun(
        bufferBytes, 3, row.room, static_cast<u32>(chunk.size()), {row.width, row.height},
        l.linesPerBand, player, &pixels, &refusal);
    ASSERT_EQ(status, row.status);
    if (status == ChunkPieces::Status::kRefused) {
      EXPECT_EQ(refusal, ChunkWalk::Refusal::kChunkEnds);
      continue;
    }
    if (status != ChunkPieces::Status::kDecoded) continue;
    EXPECT_GT(player.pieces, 1);
    EXPECT_EQ(frame, whole);
  }
}


// DELTA_FLC chunks written here, decoded a buffer at a time, against the whole chunk
// repaired and decoded at once; and hand-made chunks that the pieces refuse.
struct WordPiecesRow {
  u16 width, height;
  u32 room;         // the buffer's bytes
  bool lastPixels;  // another writer's last-pixel words
  u32 cut;          // bytes taken off the chunk's end
  ChunkPieces::Status status;
};

TEST(FrameBandsTest, LargeWordDeltaDecodesPieceByPiece) {
  const WordPiecesRow rows[] = {
      {640, 480, 3000, false, 0, ChunkPieces::Status::kDecoded},
      {640, 480, 1200, false, 0, ChunkPieces::Status::kDecoded},  // skips across pieces
      {641, 203, 2000, true, 0, ChunkPieces::Status::kDecoded},
      {320, 200, 700, true, 0, ChunkPieces::Status::kDecoded},   // a frame of one segment
      {400, 600, 2500, false, 0, ChunkPieces::Status::kDecoded},
      {640, 480, 3000, false, 3, ChunkPieces::Status::kRefused},
      {640, 480, 40, false, 0, ChunkPieces::Status::kLineTooLong},
  };
  u32 seed = 70;
  for (const WordPiecesRow& row : rows) {
    SCOPED_TRACE(std::to_string(row.width) + " x " + std::to_string(row.height) + " in " +
                 std::to_string(row.room) + (row.lastPixels ? ", last pixels" : ""));
    Layout l;
    ASSERT_EQ(FrameBands::MakeLayout(row.width, row.height, &l), LayoutStatus::kOk);
    ByteVec chunk;
    for (int k = 0; k < 200 && chunk.size() <= 2 * row.room; ++k) {  // two buffers or more
      ByteVec made = FrameChunks(seed++, row.width, row.height)
                         .KeepBandEnds(l.linesPerBand)
                         .WordDelta(row.lastPixels);
      if (made.size() > chunk.size()) chunk = made;
    }
    ASSERT_GT(chunk.size(), 2 * row.room);
    ByteVec whole =
        WholeChunkFrame(chunk, FlicFormat::kWordDelta, row.width, row.height, l.FrameBytes());
    ForeignChunks::LastPixels pixels;

    chunk.resize(chunk.size() - row.cut);
    ByteVec buffer(3 + row.room), frame = Background(l.FrameBytes());
    ChunkWalk::MemoryRecord bufferBytes(buffer.data());
    PiecePlayer player(chunk, &buffer, &frame, row.width);
    player.bandLines = l.linesPerBand;
    ChunkWalk::Refusal refusal;
    ChunkPieces::Status status = ChunkPieces::DecodeWordDelta(
        bufferBytes, 3, row.room, static_cast<u32>(chunk.size()), {row.width, row.height},
        l.linesPerBand, player, &pixels, &refusal);
    ASSERT_EQ(status, row.status) << ChunkWalk::RefusalText(refusal);
    if (status == ChunkPieces::Status::kRefused) {
      EXPECT_EQ(refusal, ChunkWalk::Refusal::kChunkEnds);
      continue;
    }
    if (status != ChunkPieces::Status::kDecoded) continue;
    EXPECT_GT(player.pieces, 1);
    if (row.room < 10000) {
      EXPECT_GT(player.skippedInto, 0);
    }
    size_t wrong = 0;
    for (size_t i = 0; i < frame.size(); ++i) wrong += frame[i] != whole[i];
    EXPECT_EQ(wrong, 0u) << "pixels unlike the whole chunk's";
  }
}

// Words for hand-made DELTA_FLC chunks.
ByteVec Words(std::initializer_list<unsigned> words) {
  ByteVec c;
  for (unsigned w : words) {
    c.push_back(static_cast<u8>(w));
    c.push_back(static_cast<u8>(w >> 8));
  }
  return c;
}

TEST(FrameBandsTest, WordDeltaPiecesThatCannotBeDecodedAreRefused) {
  // A frame of 640 x 480 in bands of 102 lines; one packet: skip 0, two words.
  const unsigned p = 0x0200;  // skip byte 0, size byte 2 (low byte first)
  struct Row {
    const char* what;
    ByteVec chunk;
    ChunkPieces::Status status;
    ChunkWalk::Refusal refusal;
  } rows[] = {
      {"a skip to line 100, a last pixel, a skip across the band's end",
       Words({2, 0x10000 - 100, 1, p, 0, 0, 0x8005, 0x10000 - 10, 1, p, 0, 0}),
       ChunkPieces::Status::kLastPixelApart, ChunkWalk::Refusal::kOutsideFrame},
      {"a line after a skip past the frame's last line",
       Words({2, 1, p, 0, 0, 0x10000 - 479, 1, p, 0, 0}), ChunkPieces::Status::kRefused,
       ChunkWalk::Refusal::kOutsideFrame},
      {"a packet past the frame's end",
       Words({1, 0x10000 - 479, 2, 0x81FF, 0, 0x81FF, 0}),  // skip 255, a run of 127 words
       ChunkPieces::Status::kRefused, ChunkWalk::Refusal::kOutsideFrame},
      {"more lines than the chunk holds", Words({3, 1, p, 0, 0, 1, p, 0, 0}),
       ChunkPieces::Status::kRefused, ChunkWalk::Refusal::kChunkEnds},
      {"the good chunk of the first row, the last pixel behind the skip",
       Words({2, 0x10000 - 100, 1, p, 0, 0, 0x10000 - 10, 0x8005, 1, p, 0, 0}),
       ChunkPieces::Status::kDecoded, ChunkWalk::Refusal::kNone},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ByteVec buffer(1000), frame(640 * 480);
    ChunkWalk::MemoryRecord bufferBytes(buffer.data());
    PiecePlayer player(row.chunk, &buffer, &frame, 640);
    player.bandLines = 102;
    ForeignChunks::LastPixels pixels;
    ChunkWalk::Refusal refusal;
    EXPECT_EQ(ChunkPieces::DecodeWordDelta(bufferBytes, 0, 1000, static_cast<u32>(row.chunk.size()),
                                           {640, 480}, 102, player, &pixels, &refusal),
              row.status);
    EXPECT_EQ(refusal, row.refusal) << ChunkWalk::RefusalText(refusal);
    if (row.status == ChunkPieces::Status::kDecoded) {
      EXPECT_EQ(frame[111 * 640 + 639], 5);  // the last pixel of line 111
      EXPECT_EQ(player.pieces, 2);
    }
  }
}

}  // namespace
}  // namespace FrameDecoder::Testing
