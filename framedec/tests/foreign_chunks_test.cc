// Chunks as writers that follow the format's published description make them: BYTE_RUN
// lines whose count byte is 0 or wrapped, DELTA_FLC words that set a line's last pixel.
// Each chunk is read by a reader of the published format written here, and must give
// the same frame once repaired and decoded by the twin and by the routine image (with
// the last pixels stored after the call). A chunk that needs nothing is never written,
// and one that cannot be repaired is left as it was.
#include <gtest/gtest.h>

#include "framedec/chunk_walk.h"
#include "framedec/emu/image_calls.h"
#include "framedec/foreign_chunks.h"
#include "framedec/framedec.h"
#include "framedec/tests/cases.h"
#include "testsupport/random_source.h"

namespace FrameDecoder::Testing {
namespace {

using ForeignChunks::Outcome;

// --- Readers of the published format ---------------------------------------------------

// BYTE_RUN: the count byte is ignored; a line ends when its packets cover the width.
// False when the chunk ends first or a packet leaves the frame.
bool PublishedByteRun(const ByteVec& chunk, u16 width, u16 height, ByteVec* frame) {
  size_t at = 0;
  for (size_t y = 0; y < height; ++y) {
    if (at++ >= chunk.size()) return false;
    for (size_t x = 0; x < width;) {
      if (at >= chunk.size()) return false;
      i8 size = static_cast<i8>(chunk[at++]);
      size_t n = size < 0 ? size_t(-size) : size_t(size);
      if (y * width + x + n > frame->size()) return false;
      for (size_t i = 0; i < n; ++i) {
        size_t from = size < 0 ? at + i : at;
        if (from >= chunk.size()) return false;
        (*frame)[y * width + x + i] = chunk[from];
      }
      at += size < 0 ? n : 1;
      x += n;
    }
  }
  return true;
}

// DELTA_FLC with its three kinds of line words: 11 skips lines, 10 sets the line's
// last pixel, 00 is the packet count.
bool PublishedWordDelta(const ByteVec& chunk, u16 width, u16 height, ByteVec* frame) {
  size_t at = 0;
  auto word = [&](unsigned* w) {
    if (at + 2 > chunk.size()) return false;
    *w = chunk[at] | chunk[at + 1] << 8;
    at += 2;
    return true;
  };
  unsigned lines;
  if (!word(&lines)) return false;
  size_t y = 0;
  for (unsigned done = 0; done < lines;) {
    unsigned w;
    if (!word(&w)) return false;
    if ((w & 0xC000) == 0xC000) {
      y += 0x10000 - w;
      continue;
    }
    if (y >= height) return false;
    if (w & 0x8000) {
      (*frame)[y * width + width - 1] = static_cast<u8>(w);
      continue;
    }
    size_t x = 0;
    for (unsigned p = 0; p < w; ++p) {
      if (at + 2 > chunk.size()) return false;
      x += chunk[at];
      i8 size = static_cast<i8>(chunk[at + 1]);
      at += 2;
      size_t n = size < 0 ? size_t(-size) : size_t(size);
      if (at + (size < 0 ? 2 : 2 * n) > chunk.size()) return false;
      if (y * width + x + 2 * n > frame->size()) return false;
      for (size_t i = 0; i < 2 * n; ++i) {
        (*frame)[y * width + x + i] = chunk[size < 0 ? at + i % 2 : at + i];
      }
      at += size < 0 ? 2 : 2 * n;
      x += 2 * n;
    }
    ++y;
    ++done;
  }
  return true;
}

// --- Repair, then the routines ---------------------------------------------------------

// Counts the writes, so a chunk that needs nothing shows it was only read.
class CountingBytes final : public ForeignChunks::ByteAccess {
 public:
  explicit CountingBytes(ByteVec* bytes) : bytes_(bytes) {}
  u8 Get(u32 pos) override { return bytes_->at(pos); }
  void Put(u32 pos, u8 value) override {
    bytes_->at(pos) = value;
    ++puts;
  }
  size_t puts = 0;

 private:
  ByteVec* bytes_;
};

struct Decoded {
  Outcome outcome;
  ByteVec chunk;        // as the repair left it, cut to its new size
  size_t puts;
  ByteVec byTwin, byImage;
};

class ForeignChunkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(image_.Load(FRAMEDEC_EXE_PATH, 0x1235, 0x0003, &error)) << error;
  }

  // Repairs `chunk` and, when it is whole, decodes it over `before` by both.
  Decoded Decode(Routine routine, ByteVec chunk, u16 width, u16 height, const ByteVec& before) {
    Decoded d;
    CountingBytes bytes(&chunk);
    u32 size = static_cast<u32>(chunk.size());
    d.outcome = routine == kByteRun
                    ? ForeignChunks::RepairByteRun(bytes, &size, width, height)
                    : ForeignChunks::RepairWordDelta(bytes, &size, width, width,
                                                     static_cast<u32>(before.size()), &pixels_);
    d.puts = bytes.puts;
    chunk.resize(size);
    d.chunk = chunk;
    if (d.outcome != Outcome::kRepaired && d.outcome != Outcome::kAsWritten) return d;
    d.byTwin = d.byImage = before;
    Bytes source{chunk.data(), chunk.size()};
    Frame twin{d.byTwin.data(), d.byTwin.size()}, image{d.byImage.data(), d.byImage.size()};
    Result r = routine == kByteRun ? DecodeByteRun(source, twin, width, height)
                                   : DecodeWordDelta(source, twin, width);
    Emu::CallOutcome out = routine == kByteRun ? image_.DecodeByteRun(source, image, width, height)
                                               : image_.DecodeWordDelta(source, image, width);
    EXPECT_EQ(r.status, Status::kOk) << StatusText(r.status);
    EXPECT_TRUE(out.returned) << out.error;
    EXPECT_EQ(out.strayWrite, Emu::CallOutcome::kNoStrayWrite);
    if (routine == kWordDelta) {
      ChunkWalk::MemoryRecord twinFrame(d.byTwin.data()), imageFrame(d.byImage.data());
      pixels_.Store(twinFrame);
      pixels_.Store(imageFrame);
    }
    return d;
  }

  Emu::ImageCalls image_;
  ForeignChunks::LastPixels pixels_;
};

void Word(ByteVec* out, unsigned w) {
  out->push_back(static_cast<u8>(w));
  out->push_back(static_cast<u8>(w >> 8));
}

// The fault itself: the routine ends the line by its count byte 0 and paints nothing,
// so the frame keeps colour 0; repaired, both pixels get the run's colour 5.
TEST_F(ForeignChunkTest, TwoByOneFrameWithCountByteZeroIsPaintedByItsRun) {
  ByteVec chunk{0x00, 0x02, 0x05};
  ByteVec asIs(2, 0);
  ASSERT_EQ(DecodeByteRun({chunk.data(), chunk.size()}, {asIs.data(), asIs.size()}, 2, 1).status,
            Status::kOk);
  EXPECT_EQ(asIs, ByteVec(2, 0)) << "the routine no longer ends a line by its count";

  Decoded d = Decode(kByteRun, chunk, 2, 1, ByteVec(2, 0));
  EXPECT_EQ(d.outcome, Outcome::kRepaired);
  EXPECT_EQ(d.chunk, (ByteVec{0x01, 0x02, 0x05}));
  EXPECT_EQ(d.byTwin, (ByteVec{5, 5}));
  EXPECT_EQ(d.byImage, (ByteVec{5, 5}));
}

// A chunk of other writers, what its repair must come to and the chunk's size after
// it; the frame must be what the published reader makes of the chunk as written.
struct Case {
  const char* name;
  Routine routine;
  u16 width, height;
  ByteVec chunk;
  Outcome outcome;
  size_t size;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ForeignCases : public ForeignChunkTest, public ::testing::WithParamInterface<Case> {};

TEST_P(ForeignCases, DecodeAsThePublishedReaderDoes) {
  const Case& c = GetParam();
  ByteVec before = Background(size_t{c.width} * c.height);
  Decoded d = Decode(c.routine, c.chunk, c.width, c.height, before);
  EXPECT_EQ(d.outcome, c.outcome) << ForeignChunks::OutcomeText(d.outcome);
  EXPECT_EQ(d.chunk.size(), c.size);
  if (d.outcome != Outcome::kRepaired) {
    EXPECT_EQ(d.puts, 0u) << "a chunk left as it was has been written";
    EXPECT_EQ(d.chunk, c.chunk);
    EXPECT_EQ(pixels_.Count(), 0u);
  }
  if (d.outcome != Outcome::kRepaired && d.outcome != Outcome::kAsWritten) return;
  ByteVec want = before;
  ASSERT_TRUE(c.routine == kByteRun ? PublishedByteRun(c.chunk, c.width, c.height, &want)
                                    : PublishedWordDelta(c.chunk, c.width, c.height, &want));
  EXPECT_EQ(d.byTwin, want);
  EXPECT_EQ(d.byImage, want);
}

// 300 one-pixel packets: literal ones, runs of one, then half of each.
const ByteVec kLiterals300 = Repeat({0xFF, 0x21}, 300);
const ByteVec kRunsOfOne300 = Repeat({0x01, 0x42}, 300);
const ByteVec kMixed300 = Repeat({0xFF, 0x21, 0x01, 0x42}, 150);
// A run of two after each literal pixel: no two packets may merge.
const ByteVec kUnmergeable = Repeat({0xFF, 0x11, 0x02, 0x22}, 200);

ByteVec ManyLastPixels(unsigned lines) {
  ByteVec chunk;
  Word(&chunk, lines);
  for (unsigned y = 0; y < lines; ++y) {
    Word(&chunk, 0x8000 | (y & 0xFF));
    Word(&chunk, 0);
  }
  return chunk;
}

INSTANTIATE_TEST_SUITE_P(
    Foreign, ForeignCases,
    ::testing::Values(
        // --- BYTE_RUN
        Case{"counts_right", kByteRun, 4, 2, {0x02, 0x03, 0x11, 0xFF, 0x22, 0x01, 0xFC, 1, 2, 3, 4},
             Outcome::kAsWritten, 11},
        Case{"count_zero_every_line", kByteRun, 4, 2,
             {0x00, 0x03, 0x11, 0xFF, 0x22, 0x00, 0x04, 0x33}, Outcome::kRepaired, 8},
        // A count of 3 would take the next line's count byte and run as packets.
        Case{"count_too_high", kByteRun, 4, 2,
             {0x03, 0x04, 0x11, 0x07, 0xFE, 0x33, 0x44, 0x02, 0x55}, Outcome::kRepaired, 9},
        Case{"wrapped_literal_pixels", kByteRun, 300, 1, Cat({{44}, kLiterals300}),
             Outcome::kRepaired, 1 + 3 + 300},  // literal packets of 128, 128 and 44 pixels
        Case{"wrapped_runs_of_one", kByteRun, 300, 1, Cat({{44}, kRunsOfOne300}),
             Outcome::kRepaired, 1 + 3 + 300},
        Case{"wrapped_mixed_then_a_right_line", kByteRun, 300, 2,
             Cat({{0}, kMixed300, {3, 0x7F, 0x01, 0x7F, 0x02, 0xD2}, Repeat({9}, 46)}),
             Outcome::kRepaired, 304 + 52},
        // 256 runs of nothing before a run of four: only the last one counts.
        Case{"wrapped_with_empty_runs", kByteRun, 4, 1,
             Cat({{1}, Repeat({0x00, 0x66}, 256), {0x04, 0x77}}), Outcome::kRepaired, 3},
        // 260 runs of two of one colour merge into runs of 127.
        Case{"wrapped_runs_of_one_colour", kByteRun, 520, 1, Cat({{4}, Repeat({0x02, 0x09}, 260)}),
             Outcome::kRepaired, 1 + 2 * 5},
        // The odd byte behind the last line (chunk padding) stays behind it.
        Case{"wrapped_with_padding", kByteRun, 300, 1, Cat({{44}, kLiterals300, {0xEE}}),
             Outcome::kRepaired, 304 + 1},
        Case{"too_many_packets", kByteRun, 600, 1, Cat({{144}, kUnmergeable}),
             Outcome::kTooManyPackets, 801},
        // Packets that cover only half the width: not a chunk of the published form.
        Case{"covers_less_than_the_width", kByteRun, 4, 1, {0x01, 0x02, 0x05}, Outcome::kChunkEnds,
             3},
        // --- DELTA_FLC
        Case{"no_last_pixels", kWordDelta, 5, 3,
             {0x01, 0x00, 0xFF, 0xFF, 0x01, 0x00, 0x01, 0x02, 1, 2, 3, 4}, Outcome::kAsWritten, 12},
        // Line 0: last pixel 33h, then words AA BB CC DD at columns 0-3; line 1: only
        // its last pixel, 44h.
        Case{"odd_width_last_pixels", kWordDelta, 5, 3,
             {0x02, 0x00, 0x33, 0x80, 0x01, 0x00, 0x00, 0x02, 0xAA, 0xBB, 0xCC, 0xDD, 0x44, 0x80,
              0x00, 0x00},
             Outcome::kRepaired, 12},
        Case{"after_a_skip", kWordDelta, 5, 3,
             {0x01, 0x00, 0xFE, 0xFF, 0x5A, 0x80, 0x01, 0x00, 0x01, 0xFF, 7, 8}, Outcome::kRepaired,
             10},
        // A packet of the same line over the last pixel comes later and has the last say.
        Case{"packet_over_the_last_pixel", kWordDelta, 5, 2,
             {0x01, 0x00, 0x33, 0x80, 0x01, 0x00, 0x04, 0x01, 0xEE, 0xFF}, Outcome::kRepaired, 8},
        Case{"two_on_one_line", kWordDelta, 7, 1, {0x01, 0x00, 0x11, 0x80, 0x22, 0x80, 0x00, 0x00},
             Outcome::kRepaired, 4},
        Case{"every_line_of_a_full_store", kWordDelta, 1, 512, ManyLastPixels(512),
             Outcome::kRepaired, 2 + 2 * 512},
        Case{"more_lines_than_kept", kWordDelta, 1, 513, ManyLastPixels(513),
             Outcome::kTooManyLastPixels, 2 + 4 * 513},
        Case{"below_the_frame", kWordDelta, 5, 2, {0x01, 0x00, 0xFE, 0xFF, 0x12, 0x80, 0x00, 0x00},
             Outcome::kOutsideFrame, 8},
        Case{"ends_early", kWordDelta, 5, 2, {0x02, 0x00, 0x12, 0x80, 0x00, 0x00},
             Outcome::kChunkEnds, 6}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Random frames in the published form -------------------------------------------

using Random = RandomSource;

// A picture with flat areas and noise, so that runs and literals both occur.
ByteVec Picture(Random& r, size_t size) {
  ByteVec p(size);
  for (size_t i = 0; i < size; ++i) {
    p[i] = (i > 0 && r.Below(4) != 0) ? p[i - 1] : r.Byte();
  }
  return p;
}

// BYTE_RUN of `frame` in packets of random lengths (many of one pixel on some lines),
// each line's count byte 0, wrapped or random.
ByteVec ForeignByteRun(Random& r, const ByteVec& frame, u16 width, u16 height) {
  ByteVec chunk;
  for (size_t y = 0; y < height; ++y) {
    size_t countAt = chunk.size();
    chunk.push_back(0);
    unsigned packets = 0;
    bool tiny = r.Below(3) == 0;
    for (size_t x = 0; x < width; ++packets) {
      size_t left = width - x;
      size_t n = std::min<size_t>(left, tiny ? 1 + r.Below(2) : 1 + r.Below(127));
      const u8* px = &frame[y * width + x];
      bool flat = std::all_of(px, px + n, [&](u8 v) { return v == px[0]; });
      if (flat && r.Below(4) != 0) {
        chunk.push_back(static_cast<u8>(n));
        chunk.push_back(px[0]);
      } else {
        chunk.push_back(static_cast<u8>(0x100 - n));
        chunk.insert(chunk.end(), px, px + n);
      }
      x += n;
    }
    unsigned style = r.Below(3);
    chunk[countAt] = style == 0 ? 0 : style == 1 ? static_cast<u8>(packets) : r.Byte();
  }
  return chunk;
}

// DELTA_FLC from `before` to `after`, with last-pixel words for the last column of an
// odd-width frame and word packets for the columns before it.
ByteVec ForeignWordDelta(Random& r, const ByteVec& before, const ByteVec& after, u16 width,
                         u16 height) {
  ByteVec chunk;
  Word(&chunk, 0);
  unsigned lines = 0, skip = 0;
  size_t paired = width & ~1u;
  for (size_t y = 0; y < height; ++y) {
    const u8* b = &before[y * width];
    const u8* a = &after[y * width];
    if (std::equal(a, a + width, b)) {
      ++skip;
      continue;
    }
    if (skip) Word(&chunk, 0x10000 - skip);
    skip = 0;
    if (paired < width && (a[width - 1] != b[width - 1] || r.Below(3) == 0)) {
      Word(&chunk, 0x8000 | a[width - 1]);
    }
    size_t countAt = chunk.size();
    Word(&chunk, 0);
    unsigned packets = 0;
    size_t x = 0;
    while (x < paired) {
      size_t from = x;
      while (from < paired && a[from] == b[from] && a[from + 1] == b[from + 1]) from += 2;
      if (from >= paired) break;
      while (from - x > 255) {  // a column skip holds at most 255: a copy of one word
        x += 254;
        chunk.insert(chunk.end(), {254, 1, a[x], a[x + 1]});
        x += 2;
        ++packets;
      }
      size_t words = 1;
      while (from + 2 * words < paired && words < 100 && r.Below(8) != 0) ++words;
      bool flat = true;
      for (size_t k = 1; k < words; ++k) {
        flat = flat && a[from + 2 * k] == a[from] && a[from + 2 * k + 1] == a[from + 1];
      }
      chunk.push_back(static_cast<u8>(from - x));
      if (flat && words > 1) {
        chunk.insert(chunk.end(), {static_cast<u8>(0x100 - words), a[from], a[from + 1]});
      } else {
        chunk.push_back(static_cast<u8>(words));
        chunk.insert(chunk.end(), a + from, a + from + 2 * words);
      }
      x = from + 2 * words;
      ++packets;
    }
    chunk[countAt] = static_cast<u8>(packets);
    chunk[countAt + 1] = static_cast<u8>(packets >> 8);
    ++lines;
  }
  if (lines == 0) {  // nothing changed: one empty line
    Word(&chunk, 0);
    lines = 1;
  }
  chunk[0] = static_cast<u8>(lines);
  chunk[1] = static_cast<u8>(lines >> 8);
  return chunk;
}

TEST_F(ForeignChunkTest, RandomByteRunFramesDecodeAsWritten) {
  unsigned repaired = 0, merged = 0;
  for (u32 seed = 0; seed < 150; ++seed) {
    Random r(seed);
    u16 width = static_cast<u16>(1 + r.Below(seed % 5 == 0 ? 640 : 80));
    u16 height = static_cast<u16>(1 + r.Below(std::min(40u, 60000u / width)));
    ByteVec frame = Picture(r, size_t{width} * height);
    ByteVec chunk = ForeignByteRun(r, frame, width, height);
    SCOPED_TRACE("seed " + std::to_string(seed));
    ByteVec check(frame.size());
    ASSERT_TRUE(PublishedByteRun(chunk, width, height, &check));
    ASSERT_EQ(check, frame) << "the test's writer is wrong";
    Decoded d = Decode(kByteRun, chunk, width, height, Background(frame.size()));
    if (d.outcome == Outcome::kTooManyPackets) continue;
    ASSERT_TRUE(d.outcome == Outcome::kRepaired || d.outcome == Outcome::kAsWritten)
        << ForeignChunks::OutcomeText(d.outcome);
    repaired += d.outcome == Outcome::kRepaired;
    merged += d.chunk.size() < chunk.size();
    ASSERT_EQ(d.byTwin, frame);
    ASSERT_EQ(d.byImage, frame);
  }
  EXPECT_GT(repaired, 100u);
  EXPECT_GT(merged, 5u) << "too few wrapped lines to show the merging";
}

TEST_F(ForeignChunkTest, RandomOddWidthWordDeltasDecodeAsWritten) {
  unsigned withLastPixels = 0;
  for (u32 seed = 0; seed < 150; ++seed) {
    Random r(1000 + seed);
    u16 width = static_cast<u16>(1 + 2 * r.Below(seed % 4 == 0 ? 300 : 40));
    u16 height = static_cast<u16>(1 + r.Below(std::min(60u, 60000u / width)));
    ByteVec before = Picture(r, size_t{width} * height), after = before;
    for (size_t i = 0; i < after.size(); ++i) {
      if (r.Below(5) == 0) after[i] = r.Byte();
    }
    for (size_t y = 0; y < height; ++y) {  // some lines kept, for skips
      if (r.Below(3) == 0) std::copy_n(&before[y * width], width, &after[y * width]);
    }
    ByteVec chunk = ForeignWordDelta(r, before, after, width, height);
    SCOPED_TRACE("seed " + std::to_string(seed));
    ByteVec check = before;
    ASSERT_TRUE(PublishedWordDelta(chunk, width, height, &check));
    ASSERT_EQ(check, after) << "the test's writer is wrong";
    Decoded d = Decode(kWordDelta, chunk, width, height, before);
    ASSERT_TRUE(d.outcome == Outcome::kRepaired || d.outcome == Outcome::kAsWritten)
        << ForeignChunks::OutcomeText(d.outcome);
    withLastPixels += pixels_.Count() != 0;
    ASSERT_EQ(d.byTwin, after);
    ASSERT_EQ(d.byImage, after);
  }
  EXPECT_GT(withLastPixels, 100u);
}

}  // namespace
}  // namespace FrameDecoder::Testing
