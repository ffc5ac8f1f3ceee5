// The chunk walk that every player runs before a routine sees a chunk. Damaged chunks
// (a table of them, the ones that once wrote past FDPLAY's frame among them) are
// refused with their reason, and the routine image really would have gone outside
// its buffers on each; random chunks, damaged at random, get the twin's verdict on a
// frame of exactly their size; whatever the walk lets through, the image decodes
// without a byte written outside the frame. Frame records are walked chunk by chunk
// and refused at a header or a size that leaves the record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framedec/chunk_walk.h"
#include "framedec/emu/image_calls.h"
#include "framedec/emu/segment_check_calls.h"
#include "framedec/framedec.h"
#include "framedec/segment_checks.h"
#include "testsupport/random_source.h"

namespace FrameDecoder::Testing {
namespace {

using ChunkWalk::Refusal;
using ByteVec = std::vector<u8>;

constexpr u16 kByteRun = 15, kByteDelta = 12, kWordDelta = 7, kColour64 = 11,
              kColour256 = 4, kCopy = 16, kBlack = 13;

void Word(ByteVec* v, unsigned w) {
  v->push_back(static_cast<u8>(w));
  v->push_back(static_cast<u8>(w >> 8));
}

ByteVec Repeat(ByteVec piece, unsigned times) {
  ByteVec v;
  for (unsigned i = 0; i < times; ++i) v.insert(v.end(), piece.begin(), piece.end());
  return v;
}

ByteVec Cat(std::initializer_list<ByteVec> parts) {
  ByteVec v;
  for (const ByteVec& p : parts) v.insert(v.end(), p.begin(), p.end());
  return v;
}

ByteVec Words(std::initializer_list<unsigned> words) {
  ByteVec v;
  for (unsigned w : words) Word(&v, w);
  return v;
}

// BYTE_RUN lines of one run each, `value` over `width` pixels (width <= 127).
ByteVec RunLines(unsigned lines, unsigned width) {
  return Repeat({1, static_cast<u8>(width), 0x5A}, lines);
}

// DELTA_FLI: `lines` lines of one 2-pixel run.
ByteVec DeltaFli(unsigned skip, unsigned lines) {
  return Cat({Words({skip, lines}), Repeat({1, 0, 0xFE, 7}, lines)});
}

// DELTA_FLC: `lines` lines of one packet of one word at column 0.
ByteVec DeltaFlc(unsigned lines) {
  return Cat({Words({lines}), Repeat({1, 0, 0, 1, 0x33, 0x44}, lines)});
}

struct Damage {
  const char* name;
  u16 kind;
  u16 width, height;
  ByteVec data;
  Refusal refusal;
};

void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

// A 256-colour palette chunk of `packets` packets of one colour each.
ByteVec Palette(unsigned packets, unsigned present, unsigned skip = 0) {
  ByteVec v = Words({packets});
  for (unsigned i = 0; i < present; ++i) v.insert(v.end(), {static_cast<u8>(skip), 1, 1, 2, 3});
  return v;
}

const Damage kDamages[] = {
    {"delta_fli_205_lines_in_200", kByteDelta, 320, 200, DeltaFli(0, 205), Refusal::kOutsideFrame},
    {"delta_fli_skip_past_the_end", kByteDelta, 320, 200, DeltaFli(200, 1), Refusal::kOutsideFrame},
    {"delta_fli_run_over_the_end", kByteDelta, 16, 4,
     Cat({Words({3, 1}), {1, 10, 0xF8, 9}}), Refusal::kOutsideFrame},
    {"delta_fli_literal_cut", kByteDelta, 16, 4, Cat({Words({0, 1}), {1, 0, 5, 1, 2}}),
     Refusal::kChunkEnds},
    {"delta_fli_no_line_count", kByteDelta, 16, 4, {0, 0, 1}, Refusal::kChunkEnds},
    {"delta_flc_210_lines_in_200", kWordDelta, 320, 200, DeltaFlc(210), Refusal::kOutsideFrame},
    {"delta_flc_10000_lines_in_33x21", kWordDelta, 33, 21, DeltaFlc(10000),
     Refusal::kOutsideFrame},
    {"delta_flc_skip_c000_in_33x21", kWordDelta, 33, 21,
     Cat({Words({1, 0xC000}), {1, 0, 0, 1, 0x12, 0x34}}), Refusal::kOutsideFrame},
    {"delta_flc_skip_past_the_end", kWordDelta, 33, 21,
     Cat({Words({1, 0x10000 - 21}), {1, 0, 0, 1, 0x12, 0x34}}), Refusal::kOutsideFrame},
    {"delta_flc_words_over_the_end", kWordDelta, 8, 2,
     Cat({Words({1, 0xFFFF, 1}), {5, 0xFE, 1, 2}}), Refusal::kOutsideFrame},
    {"delta_flc_packets_cut", kWordDelta, 33, 21, Cat({Words({1, 3}), {0, 1, 5, 6}}),
     Refusal::kChunkEnds},
    {"byte_run_last_line_61_over", kByteRun, 320, 200,
     Cat({Repeat(Cat({ByteVec{3}, Repeat({100, 1}, 3)}), 199),
          ByteVec{4, 100, 1, 100, 1, 100, 1, 81, 1}}),
     Refusal::kOutsideFrame},
    {"byte_run_stops_after_10_of_200_lines", kByteRun, 64, 200, RunLines(10, 64),
     Refusal::kChunkEnds},
    {"byte_run_literal_cut", kByteRun, 8, 1, {1, 0xF8, 1, 2, 3}, Refusal::kChunkEnds},
    {"delta_fli_65520x1_second_line", kByteDelta, 65520, 1,
     Cat({Words({0, 2}), ByteVec{0, 1, 0, 0xFF, 9}}), Refusal::kOutsideFrame},
    {"palette_count_65535", kColour256, 16, 4, Palette(65535, 3), Refusal::kChunkEnds},
    {"palette_past_256_colours", kColour64, 16, 4, Palette(2, 2, 255), Refusal::kOutsidePalette},
    {"palette_no_count", kColour64, 16, 4, {0}, Refusal::kChunkEnds},
    {"copy_one_byte_short", kCopy, 16, 4, ByteVec(63, 1), Refusal::kCopyShort},
};

class DamagedChunkTest : public ::testing::TestWithParam<Damage> {};

ChunkWalk::Step Check(const Damage& d, ByteVec* data, Refusal* refusal) {
  ChunkWalk::MemoryRecord record(data->data());
  static ForeignChunks::LastPixels pixels;
  u32 size = static_cast<u32>(data->size());
  ChunkWalk::Step step;
  *refusal = ChunkWalk::CheckChunk(record, d.kind, 0, &size,
                                   ChunkWalk::FrameShape{d.width, d.height}, &pixels, &step);
  return step;
}

TEST_P(DamagedChunkTest, IsRefusedAndWouldHaveLeftItsBuffers) {
  const Damage& d = GetParam();
  ByteVec data = d.data;
  Refusal refusal;
  Check(d, &data, &refusal);
  EXPECT_EQ(static_cast<int>(refusal), static_cast<int>(d.refusal))
      << ChunkWalk::RefusalText(refusal);

  // The routine image on the same chunk, the frame exactly the file's size.
  const size_t frameBytes = size_t{d.width} * d.height;
  if (d.kind == kCopy || frameBytes > 0xFFF0) return;
  Emu::ImageCalls image;
  std::string error;
  ASSERT_TRUE(image.Load(FRAMEDEC_EXE_PATH, 0x1235, 0x0003, &error)) << error;
  ByteVec frame(frameBytes, 0x11);
  u8 palette[kPaletteBytes] = {};
  Bytes chunk{d.data.data(), d.data.size()};
  Frame target{frame.data(), frame.size()};
  Emu::CallOutcome out = d.kind == kByteRun    ? image.DecodeByteRun(chunk, target, d.width, d.height)
                         : d.kind == kByteDelta ? image.DecodeByteDelta(chunk, target, d.width)
                         : d.kind == kWordDelta ? image.DecodeWordDelta(chunk, target, d.width)
                                                : image.LoadPalettePackets(chunk, palette);
  EXPECT_TRUE(!out.returned || out.strayWrite != Emu::CallOutcome::kNoStrayWrite)
      << "the image stayed inside its buffers: the damage shows no fault";
}

INSTANTIATE_TEST_SUITE_P(Table, DamagedChunkTest, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Random chunks, damaged at random -------------------------------------------------

class Maker {
 public:
  explicit Maker(u32 seed) : random_(seed) {}
  unsigned Below(unsigned n) { return random_.Below(n); }
  u8 Byte() { return random_.Byte(); }

  // Packets over one line of `width` pixels (BYTE_RUN: count byte, then packets).
  void ByteRunLine(ByteVec* v, unsigned width) {
    size_t countAt = v->size();
    v->push_back(0);
    unsigned packets = 0;
    for (unsigned x = 0; x < width && packets < 255; ++packets) {
      unsigned n = 1 + Below(std::min(width - x, 127u));
      if (Below(2)) {
        v->insert(v->end(), {static_cast<u8>(n), Byte()});
      } else {
        v->push_back(static_cast<u8>(0x100 - n));
        for (unsigned i = 0; i < n; ++i) v->push_back(Byte());
      }
      x += n;
    }
    (*v)[countAt] = static_cast<u8>(packets);
  }

  ByteVec Chunk(u16 kind, unsigned width, unsigned height) {
    ByteVec v;
    if (kind == kByteRun) {
      for (unsigned y = 0; y < height; ++y) ByteRunLine(&v, width);
    } else if (kind == kByteDelta) {
      unsigned skip = Below(height), lines = 1 + Below(height - skip);
      Word(&v, skip);
      Word(&v, lines);
      for (unsigned y = 0; y < lines; ++y) {
        unsigned packets = Below(4);
        v.push_back(static_cast<u8>(packets));
        for (unsigned p = 0; p < packets; ++p) {
          unsigned n = 1 + Below(4);
          v.insert(v.end(), {static_cast<u8>(Below(width / 4 + 1)), static_cast<u8>(Below(2) ? n : 0x100 - n)});
          for (unsigned i = 0; i < (v[v.size() - 1] < 0x80 ? n : 1); ++i) v.push_back(Byte());
        }
      }
    } else if (kind == kWordDelta) {
      unsigned lines = 1 + Below(height);
      Word(&v, lines);
      for (unsigned y = 0; y < lines; ++y) {
        if (Below(4) == 0) Word(&v, 0x10000 - 1 - Below(3));
        if (Below(6) == 0) Word(&v, 0x8000 | Byte());  // another writer's last pixel
        unsigned packets = Below(3);
        Word(&v, packets);
        for (unsigned p = 0; p < packets; ++p) {
          unsigned n = 1 + Below(3);
          bool run = Below(2);
          v.insert(v.end(), {static_cast<u8>(Below(width / 3 + 1)), static_cast<u8>(run ? 0x100 - n : n)});
          for (unsigned i = 0; i < (run ? 2 : 2 * n); ++i) v.push_back(Byte());
        }
      }
    } else {
      unsigned packets = 1 + Below(3);
      Word(&v, packets);
      for (unsigned p = 0; p < packets; ++p) {
        unsigned n = 1 + Below(40);
        v.insert(v.end(), {static_cast<u8>(Below(60)), static_cast<u8>(n)});
        for (unsigned i = 0; i < 3 * n; ++i) v.push_back(static_cast<u8>(Below(64)));
      }
    }
    return v;
  }

  // A byte changed, a cut, or bytes put in, or nothing.
  void Damage(ByteVec* v) {
    if (v->empty()) return;
    switch (Below(4)) {
      case 0: (*v)[Below(static_cast<unsigned>(v->size()))] = Byte(); break;
      case 1: v->resize(Below(static_cast<unsigned>(v->size()))); break;
      case 2: v->insert(v->begin() + Below(static_cast<unsigned>(v->size())), Byte()); break;
      default: break;
    }
  }

 private:
  RandomSource random_;
};

Status Twin(u16 kind, const ByteVec& data, ByteVec* frame, u16 width, u16 height) {
  Bytes chunk{data.data(), data.size()};
  Frame target{frame->data(), frame->size()};
  u8 palette[kPaletteBytes];
  switch (kind) {
    case kByteRun: return DecodeByteRun(chunk, target, width, height).status;
    case kByteDelta: return DecodeByteDelta(chunk, target, width).status;
    case kWordDelta: return DecodeWordDelta(chunk, target, width).status;
    default: return LoadPalettePackets(chunk, palette).status;
  }
}

// The twin decodes the chunk as the walk left it without a stop exactly when the walk
// let it through (`r`); true when it did.
bool ExpectTwinsVerdict(Refusal r, u16 kind, const ByteVec& data, ByteVec* frame, u16 width,
                        u16 height) {
  Status twin = Twin(kind, data, frame, width, height);
  if (r != Refusal::kNone) {
    EXPECT_NE(twin, Status::kOk) << ChunkWalk::RefusalText(r);
    return false;
  }
  EXPECT_EQ(twin, Status::kOk) << StatusText(twin);
  return true;
}

// The image decodes a chunk the walk let through, written for a frame of one segment,
// without a stop and without a write outside the frame.
void ExpectImageKeepsInside(Emu::ImageCalls& image, u16 kind, ByteVec& data, ByteVec& frame,
                            u16 width, u16 height) {
  Bytes chunk{data.data(), data.size()};
  Frame target{frame.data(), frame.size()};
  Emu::CallOutcome out = kind == kByteRun    ? image.DecodeByteRun(chunk, target, width, height)
                         : kind == kByteDelta ? image.DecodeByteDelta(chunk, target, width)
                                              : image.DecodeWordDelta(chunk, target, width);
  EXPECT_TRUE(out.returned) << out.error;
  EXPECT_EQ(out.strayWrite, Emu::CallOutcome::kNoStrayWrite);
}

TEST(ChunkWalkTest, RandomChunksGetTheTwinsVerdictAndKeepTheImageInside) {
  Emu::ImageCalls image;
  std::string error;
  ASSERT_TRUE(image.Load(FRAMEDEC_EXE_PATH, 0x1235, 0x0003, &error)) << error;
  static ForeignChunks::LastPixels pixels;
  int passed = 0, refused = 0, lastPixels = 0;
  for (u32 seed = 0; seed < 1500; ++seed) {
    Maker m(seed);
    const u16 kind = std::vector<u16>{kByteRun, kByteDelta, kWordDelta, kColour256}[seed % 4];
    const u16 width = static_cast<u16>(1 + m.Below(m.Below(2) ? 9 : 70));
    const u16 height = static_cast<u16>(1 + m.Below(12));
    ByteVec data = m.Chunk(kind, width, height);
    m.Damage(&data);
    if (seed % 3 == 0) m.Damage(&data);
    SCOPED_TRACE("seed " + std::to_string(seed) + ", kind " + std::to_string(kind) + ", " +
                 std::to_string(width) + " x " + std::to_string(height));

    ChunkWalk::MemoryRecord record(data.data());
    u32 size = static_cast<u32>(data.size());
    ChunkWalk::Step step;
    Refusal r = ChunkWalk::CheckChunk(record, kind, 0, &size, ChunkWalk::FrameShape{width, height},
                                      &pixels, &step);
    if (r == Refusal::kTooManyLastPixels || r == Refusal::kLastPixelOutside) continue;
    data.resize(size);  // as repaired
    ByteVec frame(size_t{width} * height, 0x11);
    if (!ExpectTwinsVerdict(r, kind, data, &frame, width, height)) {
      ++refused;
      continue;
    }
    ++passed;
    if (step.lastPixels) {
      ++lastPixels;
      for (u16 i = 0; i < pixels.Count(); ++i) EXPECT_LT(pixels.Offset(i), frame.size());
    }
    if (kind == kColour256) continue;
    ExpectImageKeepsInside(image, kind, data, frame, width, height);
  }
  // Both verdicts must be common for the comparison to mean anything.
  EXPECT_GT(passed, 300);
  EXPECT_GT(refused, 300);
  EXPECT_GT(lastPixels, 20);
}

// The walk reads a chunk through a window of 1 KB that it moves on as it goes: chunks
// of many KB, cut or changed anywhere, lying behind other bytes in their record, get
// the twin's verdict wherever a packet's header or data meets the window's end.
TEST(ChunkWalkTest, ChunksLargerThanTheWalksWindowGetTheTwinsVerdict) {
  Emu::ImageCalls image;
  std::string error;
  ASSERT_TRUE(image.Load(FRAMEDEC_EXE_PATH, 0x1235, 0x0003, &error)) << error;
  static ForeignChunks::LastPixels pixels;
  int passed = 0, refused = 0, segmentFrames = 0;
  for (u32 seed = 0; seed < 1500; ++seed) {
    Maker m(seed + 7000);
    const u16 kind = std::vector<u16>{kByteRun, kByteDelta, kWordDelta}[seed % 3];
    // Delta chunks need many lines to pass the window: narrow frames of one segment,
    // or wide ones, most of them larger than a segment, whose positions the walk takes
    // without wrapping.
    const bool narrow = kind != kByteRun && seed % 2 == 0;
    const u16 width = static_cast<u16>(narrow ? 8 + m.Below(33) : 60 + m.Below(261));
    const u16 height = static_cast<u16>(kind == kByteRun ? 10 + m.Below(50)
                                        : narrow          ? 400 + m.Below(1200)
                                                          : 150 + m.Below(900));
    ByteVec chunk = m.Chunk(kind, width, height);
    if (seed % 4 != 0) m.Damage(&chunk);
    const u32 lead = m.Below(3000);
    ByteVec record(lead);
    for (u8& b : record) b = m.Byte();
    record.insert(record.end(), chunk.begin(), chunk.end());
    SCOPED_TRACE("seed " + std::to_string(seed) + ", kind " + std::to_string(kind) + ", " +
                 std::to_string(width) + " x " + std::to_string(height) + ", " +
                 std::to_string(chunk.size()) + " bytes at " + std::to_string(lead));

    ChunkWalk::MemoryRecord bytes(record.data());
    u32 size = static_cast<u32>(chunk.size());
    ChunkWalk::Step step;
    Refusal r = ChunkWalk::CheckChunk(bytes, kind, lead, &size, ChunkWalk::FrameShape{width, height},
                                      &pixels, &step);
    if (r == Refusal::kTooManyLastPixels || r == Refusal::kLastPixelOutside) continue;
    ByteVec data(record.begin() + lead, record.begin() + lead + size);  // as repaired
    ByteVec frame(size_t{width} * height, 0x11);
    if (!ExpectTwinsVerdict(r, kind, data, &frame, width, height)) {
      ++refused;
      continue;
    }
    ++passed;
    EXPECT_EQ(step.data, lead);
    if (frame.size() > 0xFFFF) continue;  // the image decodes frames of one segment
    ++segmentFrames;
    ExpectImageKeepsInside(image, kind, data, frame, width, height);
  }
  EXPECT_GT(passed, 300);
  EXPECT_GT(refused, 300);
  EXPECT_GT(segmentFrames, 150);
}

// DELTA_FLI lines of one literal packet: the first of `first` pixels, the others of 4,
// so that for one `first` in 1..7 a packet's two header bytes lie on both sides of
// the walk's 1 KB window end, and for the others on one side.
ByteVec LiteralLines(unsigned first, unsigned lines) {
  ByteVec v;
  Word(&v, 0);
  Word(&v, lines);
  for (unsigned y = 0; y < lines; ++y) {
    unsigned n = y == 0 ? first : 4;
    v.insert(v.end(), {1, 0, static_cast<u8>(n)});
    for (unsigned i = 0; i < n; ++i) v.push_back(static_cast<u8>(y + i));
  }
  return v;
}

TEST(ChunkWalkTest, APacketHeaderAcrossTheWindowsEndIsReadWhole) {
  constexpr u16 kWidth = 16, kHeight = 400;
  for (unsigned first = 1; first <= 7; ++first) {
    SCOPED_TRACE("first packet " + std::to_string(first));
    const ByteVec whole = LiteralLines(first, 300);
    // The whole chunk fits; cut anywhere around the window's end, it ends too soon.
    for (u32 cut = 1018; cut <= whole.size(); cut = cut < 1030 ? cut + 1 : static_cast<u32>(whole.size())) {
      ByteVec data(whole.begin(), whole.begin() + cut);
      ChunkWalk::MemoryRecord record(data.data());
      u32 size = cut;
      ChunkWalk::Step step;
      ForeignChunks::LastPixels pixels;
      Refusal r = ChunkWalk::CheckChunk(record, kByteDelta, 0, &size,
                                        ChunkWalk::FrameShape{kWidth, kHeight}, &pixels, &step);
      EXPECT_EQ(r, cut == whole.size() ? Refusal::kNone : Refusal::kChunkEnds) << "cut at " << cut;
      if (cut == whole.size()) break;
    }
  }
}

// --- Frame records --------------------------------------------------------------------

ByteVec Chunk(u32 size, u16 kind, const ByteVec& data) {
  ByteVec v;
  Word(&v, size & 0xFFFF);
  Word(&v, size >> 16);
  Word(&v, kind);
  v.insert(v.end(), data.begin(), data.end());
  return v;
}

struct RecordCase {
  const char* name;
  ByteVec body;
  u16 chunks;
  std::vector<ChunkWalk::Action> actions;  // of the chunks that pass, in order
  Refusal refusal;
  u16 refusedChunk;
};

void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }

using A = ChunkWalk::Action;
const ByteVec kRun = RunLines(2, 4);  // fits the 4 x 2 frame of these records

const RecordCase kRecords[] = {
    {"three_chunks", Cat({Chunk(6 + 7, kColour64, Palette(1, 1)), Chunk(6 + 6, kByteRun, kRun),
                          Chunk(6, kBlack, {}), Chunk(8, 18, {1, 2})}),
     4, {A::kPalette64, A::kByteRun, A::kBlack, A::kNothing}, Refusal::kNone, 0},
    {"fewer_chunks_than_there_are", Cat({Chunk(12, kByteRun, kRun), Chunk(0, 0, {})}), 1,
     {A::kByteRun}, Refusal::kNone, 0},
    {"header_cut", Cat({Chunk(12, kByteRun, kRun), {6, 0, 0}}), 2, {A::kByteRun},
     Refusal::kHeaderBeyondRecord, 2},
    {"count_past_the_chunks", Chunk(12, kByteRun, kRun), 3, {A::kByteRun},
     Refusal::kHeaderBeyondRecord, 2},
    {"size_0", Chunk(0, kByteRun, kRun), 1, {}, Refusal::kSizeBeyondRecord, 1},
    {"size_1", Chunk(1, kByteRun, kRun), 1, {}, Refusal::kSizeBeyondRecord, 1},
    {"size_ffffffff", Chunk(0xFFFFFFFF, kByteRun, kRun), 1, {}, Refusal::kSizeBeyondRecord, 1},
    {"size_one_past", Chunk(13, kByteRun, kRun), 1, {}, Refusal::kSizeBeyondRecord, 1},
    {"data_cut_by_its_size", Chunk(11, kByteRun, kRun), 1, {}, Refusal::kChunkEnds, 1},
    {"copy_of_the_frame", Chunk(6 + 8, kCopy, ByteVec(8, 3)), 1, {A::kCopy}, Refusal::kNone, 0},
    {"palette_count_0", Chunk(8, kColour256, Words({0})), 1, {A::kPalette256}, Refusal::kNone, 0},
    {"refused_after_a_good_one", Cat({Chunk(12, kByteRun, kRun), Chunk(6 + 7, kCopy, ByteVec(7, 3))}),
     2, {A::kByteRun}, Refusal::kCopyShort, 2},
};

class RecordTest : public ::testing::TestWithParam<RecordCase> {};

TEST_P(RecordTest, WalksChunkByChunk) {
  const RecordCase& c = GetParam();
  ByteVec body = c.body;
  ChunkWalk::MemoryRecord record(body.data());
  static ForeignChunks::LastPixels pixels;
  ChunkWalk::Walk walk(record, static_cast<u32>(body.size()), c.chunks,
                       ChunkWalk::FrameShape{4, 2}, &pixels);
  std::vector<A> actions;
  ChunkWalk::Step step;
  while (walk.Next(&step)) actions.push_back(step.action);
  EXPECT_EQ(actions, c.actions);
  EXPECT_EQ(static_cast<int>(walk.Refused()), static_cast<int>(c.refusal))
      << ChunkWalk::RefusalText(walk.Refused());
  if (c.refusal != Refusal::kNone) {
    EXPECT_EQ(walk.ChunkNumber(), c.refusedChunk);
  }
  EXPECT_FALSE(walk.Next(&step));  // a refusal or the end is final
}

INSTANTIATE_TEST_SUITE_P(Table, RecordTest, ::testing::ValuesIn(kRecords),
                         [](const auto& info) { return std::string(info.param.name); });

// Other writers' forms are repaired before the check: a BYTE_RUN line whose count
// byte is 0 passes, rewritten to the count the routine reads; the data's position
// in the record is where the walk found it.
TEST(ChunkWalkTest, RepairsComeBeforeTheCheck) {
  ByteVec body = Cat({Chunk(6 + 6, kByteRun, {0, 4, 7, 0, 4, 8})});
  ChunkWalk::MemoryRecord record(body.data());
  static ForeignChunks::LastPixels pixels;
  ChunkWalk::Walk walk(record, static_cast<u32>(body.size()), 1, ChunkWalk::FrameShape{4, 2},
                       &pixels);
  ChunkWalk::Step step;
  ASSERT_TRUE(walk.Next(&step)) << ChunkWalk::RefusalText(walk.Refused());
  EXPECT_EQ(step.data, 6u);
  EXPECT_EQ(ByteVec(body.begin() + 6, body.end()), (ByteVec{1, 4, 7, 1, 4, 8}));
}


// --- FDPLAY's assembly checks against the C++ checks ------------------------------------

// The pixel checks for frames of one segment in both builds, on the same chunk, in both
// modes (stopping at another writer's form, and going on as after a repair): the
// same refusal and the same foreign flag; the assembly writes nothing but its block.
// The bytes behind the chunk in its segment are the caller's; the fast loop reads a
// little past the end and must not let them change the verdict.
class TwinChecks {
 public:
  TwinChecks() {
    std::string error;
    loaded_ = calls_.Load(SEGMENT_CHECKS_IMAGE_PATH, &error);
    EXPECT_TRUE(loaded_) << error;
  }

  // False when the chunk is not one for these checks.
  bool Agree(u16 kind, const ByteVec& data, u16 width, u16 height, u16 offset = 0x0123,
             u8 after = 0x80) {
    if (!loaded_ || u32{width} * height >= 0x10000 || offset > SegmentChecks::kLastEnd ||
        data.size() > size_t{SegmentChecks::kLastEnd} - offset) {
      return false;
    }
    for (bool stop : {true, false}) {
      ByteVec copy = data;
      ChunkWalk::MemoryRecord bytes(copy.data());
      bool foreign = false;
      Refusal twin = SegmentChecks::Check(bytes, kind, 0, static_cast<u32>(copy.size()),
                                          ChunkWalk::FrameShape{width, height}, &foreign, stop);
      Emu::SegmentVerdict v = calls_.Check(kind, data, width, height, stop, offset, after);
      SCOPED_TRACE(std::string(stop ? "stopping" : "going on") + " at another writer's form");
      EXPECT_TRUE(v.returned) << v.error;
      EXPECT_EQ(v.strayWrite, Emu::CallOutcome::kNoStrayWrite);
      EXPECT_EQ(static_cast<int>(v.refusal), static_cast<int>(twin))
          << "assembly: " << ChunkWalk::RefusalText(v.refusal)
          << ", C++: " << ChunkWalk::RefusalText(twin);
      EXPECT_EQ(v.foreign, foreign);
      ++verdicts_[static_cast<int>(twin) * 2 + foreign];
    }
    return true;
  }

  // How many verdicts of each refusal, without and with another writer's form.
  int Seen(Refusal r, bool foreign) const { return verdicts_[static_cast<int>(r) * 2 + foreign]; }

 private:
  Emu::SegmentCheckCalls calls_;
  bool loaded_ = false;
  int verdicts_[32] = {};
};

bool PixelKind(u16 kind) { return kind == kByteRun || kind == kByteDelta || kind == kWordDelta; }

// Each pixel chunk of the table of damages for a frame of one segment.
TEST(AssemblyChecksTest, DamagedChunksGetTheSameReasonAsFromTheCppChecks) {
  TwinChecks twins;
  for (const Damage& d : kDamages) {
    if (!PixelKind(d.kind) || u32{d.width} * d.height >= 0x10000) continue;
    // Right behind the chunk, at the end of the room a chunk may take, and the bytes
    // behind it the other way round.
    for (u16 offset : {u16{0}, static_cast<u16>(SegmentChecks::kLastEnd - d.data.size())}) {
      for (u8 after : {u8{0x00}, u8{0xFF}}) {
        SCOPED_TRACE(std::string(d.name) + " at " + std::to_string(offset) + ", then " +
                     std::to_string(after));
        EXPECT_TRUE(twins.Agree(d.kind, d.data, d.width, d.height, offset, after));
      }
    }
  }
  EXPECT_GT(twins.Seen(Refusal::kOutsideFrame, false), 20);
  EXPECT_GT(twins.Seen(Refusal::kChunkEnds, false), 10);
}

// Random chunks as the walk's tests make them, damaged at random, some in other
// writers' forms (BYTE_RUN count bytes of 0, DELTA_FLC last-pixel words), and chunks
// of random bytes: every verdict of both builds alike, each verdict seen.
TEST(AssemblyChecksTest, RandomChunksGetTheSameVerdictAsTheCppChecks) {
  TwinChecks twins;
  for (u32 seed = 0; seed < 1500; ++seed) {
    Maker m(seed);
    const u16 kind = std::vector<u16>{kByteRun, kByteDelta, kWordDelta}[seed % 3];
    const u16 width = static_cast<u16>(1 + m.Below(m.Below(2) ? 9 : 70));
    const u16 height = static_cast<u16>(1 + m.Below(12));
    ByteVec data;
    if (seed % 5 == 4) {
      data.resize(m.Below(200));
      for (u8& b : data) b = static_cast<u8>(m.Below(3) ? m.Byte() : m.Below(4));
    } else if (kind == kByteRun && seed % 2 == 0) {  // count bytes of 0, some of them
      for (unsigned y = 0; y < height; ++y) {
        size_t countAt = data.size();
        m.ByteRunLine(&data, width);
        if (m.Below(3)) data[countAt] = 0;
      }
    } else {
      data = m.Chunk(kind, width, height);
    }
    if (seed % 4 != 0) m.Damage(&data);
    if (seed % 3 == 0) m.Damage(&data);
    SCOPED_TRACE("seed " + std::to_string(seed) + ", kind " + std::to_string(kind) + ", " +
                 std::to_string(width) + " x " + std::to_string(height));
    twins.Agree(kind, data, width, height, static_cast<u16>(m.Below(0x8000)), m.Byte());
  }
  for (Refusal r : {Refusal::kNone, Refusal::kChunkEnds, Refusal::kOutsideFrame}) {
    EXPECT_GT(twins.Seen(r, false), 100) << ChunkWalk::RefusalText(r);
  }
  EXPECT_GT(twins.Seen(Refusal::kNone, true), 100);
}

// Chunks of many lines and long lines, in frames up to just below a segment: packets
// that write up to the frame's last byte or one past it, lines of up to 255 packets
// and DELTA_FLC lines of more packets than the fast loop takes.
TEST(AssemblyChecksTest, LargeChunksGetTheSameVerdictAsTheCppChecks) {
  TwinChecks twins;
  for (u32 seed = 0; seed < 300; ++seed) {
    Maker m(seed + 9000);
    const u16 kind = std::vector<u16>{kByteRun, kByteDelta, kWordDelta}[seed % 3];
    const u16 width = static_cast<u16>(seed % 2 ? 320 : 8 + m.Below(300));
    const u16 height = static_cast<u16>(std::min<u32>(0xFFFF / width, 20 + m.Below(300)));
    ByteVec data;
    if (seed % 6 == 5 && kind == kWordDelta) {  // one line of many packets, over the frame's end
      Word(&data, 1);
      Word(&data, 0x10000 - (height - 1));
      unsigned packets = 200 + m.Below(200);
      Word(&data, packets);
      for (unsigned p = 0; p < packets; ++p) data.insert(data.end(), {0, 0xFF, 1, 2});
    } else {
      data = m.Chunk(kind, width, height);
    }
    if (seed % 3 == 1) m.Damage(&data);
    SCOPED_TRACE("seed " + std::to_string(seed) + ", kind " + std::to_string(kind) + ", " +
                 std::to_string(width) + " x " + std::to_string(height) + ", " +
                 std::to_string(data.size()) + " bytes");
    twins.Agree(kind, data, width, height, 0x0011, m.Byte());
  }
  EXPECT_GT(twins.Seen(Refusal::kNone, false), 100);
  EXPECT_GT(twins.Seen(Refusal::kOutsideFrame, false) + twins.Seen(Refusal::kChunkEnds, false), 50);
}

// The pixel chunks of the frame record table, read as the walk reads them.
TEST(AssemblyChecksTest, RecordTableChunksGetTheSameReasonAsFromTheCppChecks) {
  TwinChecks twins;
  for (const RecordCase& c : kRecords) {
    SCOPED_TRACE(c.name);
    for (size_t pos = 0; pos + 6 <= c.body.size();) {
      const u8* h = c.body.data() + pos;
      u32 size = h[0] | h[1] << 8 | h[2] << 16 | u32{h[3]} << 24;
      u16 kind = static_cast<u16>(h[4] | h[5] << 8);
      if (size < 6 || size > c.body.size() - pos) break;
      if (PixelKind(kind)) {
        EXPECT_TRUE(twins.Agree(kind, ByteVec(h + 6, h + size), 4, 2));
      }
      pos += size;
    }
  }
  EXPECT_GT(twins.Seen(Refusal::kNone, false), 4);
}


// BYTE_RUN lines of three lines' frames, one of them as the row gives its packets
// (pixels of a run; negative: literal pixels; 0: a run of nothing), the others
// plain: the verdict the routines' form gives it, and the same from both
// builds, with the chunk far below the segment's end (the fast loop) and at its end
// (line by line). A line passes as the routines read it only when its packets cover
// the width and none starts at or after it.
struct RunLineCase {
  const char* name;
  u16 width;
  std::vector<int> packets;
  bool last;         // the frame's last line, else its middle one
  Refusal refusal;
  bool foreign;
};

ByteVec RunLine(const std::vector<int>& packets) {
  ByteVec line{static_cast<u8>(packets.size())};
  u8 value = 1;
  for (int p : packets) {
    if (p >= 0) {
      line.insert(line.end(), {static_cast<u8>(p), value++});
    } else {
      line.push_back(static_cast<u8>(256 + p));
      for (int i = 0; i < -p; ++i) line.push_back(value++);
    }
  }
  return line;
}

const RunLineCase kRunLines[] = {
    {"covers_the_width", 12, {5, 7}, false, Refusal::kNone, false},
    {"literal_and_run", 12, {-5, 7}, false, Refusal::kNone, false},
    {"run_of_nothing_after_the_width", 12, {5, 7, 0}, false, Refusal::kNone, true},
    {"two_runs_of_nothing_after", 12, {12, 0, 0}, false, Refusal::kNone, true},
    {"run_of_nothing_first", 12, {0, 5, 7}, false, Refusal::kNone, false},
    {"runs_of_nothing_first_and_after", 12, {0, 12, 0}, false, Refusal::kNone, true},
    {"only_a_run_of_nothing", 12, {0}, false, Refusal::kNone, true},
    {"no_packets", 12, {}, false, Refusal::kNone, true},
    {"short_of_the_width", 12, {5, 6}, false, Refusal::kNone, true},
    {"past_the_width_inside_the_frame", 12, {11, 5}, false, Refusal::kNone, false},
    {"past_the_frame_on_its_last_line", 12, {11, 5}, true, Refusal::kOutsideFrame, false},
    {"to_the_frame_end_on_its_last_line", 12, {11, 1}, true, Refusal::kNone, false},
    {"a_packet_after_the_width", 12, {12, 3}, false, Refusal::kNone, true},
    {"full_literal", 128, {-128}, false, Refusal::kNone, false},
    {"full_literal_then_nothing", 128, {-128, 0}, false, Refusal::kNone, true},
};

TEST(AssemblyChecksTest, RunLineEndsGetTheSameVerdictAsTheCppChecks) {
  TwinChecks twins;
  std::vector<RunLineCase> cases(std::begin(kRunLines), std::end(kRunLines));
  // Lines of 3 to 22 packets over a wide frame, each way into the fast loop's turns,
  // as they are and with a run of nothing behind.
  for (int n = 3; n <= 22; ++n) {
    for (bool nothing : {false, true}) {
      std::vector<int> p(n, 320 / n);
      p.back() += 320 % n;
      if (nothing) p.push_back(0);
      cases.push_back({nothing ? "packets_then_nothing" : "packets", 320, p, false,
                       Refusal::kNone, nothing});
    }
  }
  for (const RunLineCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(c.packets.size()) + " packets");
    std::vector<int> runs;
    for (int left = c.width; left > 0; left -= std::min(left, 100)) runs.push_back(std::min(left, 100));
    ByteVec plain = RunLine(runs);
    ByteVec odd = RunLine(c.packets);
    ByteVec data = c.last ? Cat({plain, plain, odd}) : Cat({plain, odd, plain});
    ChunkWalk::MemoryRecord bytes(data.data());
    bool foreign = false;
    Refusal twin = SegmentChecks::Check(bytes, kByteRun, 0, static_cast<u32>(data.size()),
                                        ChunkWalk::FrameShape{c.width, 3}, &foreign, false);
    EXPECT_EQ(static_cast<int>(twin), static_cast<int>(c.refusal)) << ChunkWalk::RefusalText(twin);
    EXPECT_EQ(foreign, c.foreign);
    for (u16 offset : {u16{0x0011}, static_cast<u16>(SegmentChecks::kLastEnd - data.size())}) {
      EXPECT_TRUE(twins.Agree(kByteRun, data, c.width, 3, offset, 0x00));
    }
  }
}

// Whether the check, stopping there, finds another writer's form in `data`: the
// chunks the walk repairs.
bool HoldsOtherForm(u16 kind, ByteVec data, ChunkWalk::FrameShape frame) {
  ChunkWalk::MemoryRecord bytes(data.data());
  bool foreign = false;
  SegmentChecks::Check(bytes, kind, 0, static_cast<u32>(data.size()), frame, &foreign, true);
  return foreign;
}

// The walk's C++ repair and check of `data` (CheckChunk on the host): its verdict, the
// chunk as it leaves it, cut to its new length, and the last pixels in `pixels`.
Refusal WalkRepair(u16 kind, ByteVec data, ChunkWalk::FrameShape frame, ByteVec* walked,
                   ForeignChunks::LastPixels* pixels) {
  ChunkWalk::MemoryRecord bytes(data.data());
  u32 size = static_cast<u32>(data.size());
  ChunkWalk::Step step;
  Refusal r = ChunkWalk::CheckChunk(bytes, kind, 0, &size, frame, pixels, &step);
  data.resize(size);
  *walked = data;
  return r;
}

// What every call of a one-pass repair keeps: its calling rules, no write outside the
// chunk and its block, the bytes behind the chunk, and an undecided chunk as it was.
// True when it decided.
bool DecidedFairly(const Emu::SegmentVerdict& v, const ByteVec& data) {
  EXPECT_TRUE(v.returned) << v.error;
  EXPECT_EQ(v.strayWrite, Emu::CallOutcome::kNoStrayWrite);
  EXPECT_TRUE(v.afterKept);
  if (!v.undecided) return true;
  EXPECT_EQ(v.chunk, data) << "an undecided chunk is left as it was";
  EXPECT_TRUE(v.pixels.empty());
  return false;
}

// The one-pass repair's calls against the walk's repair: how many it decided, with a
// refusal among them, and left undecided.
struct RepairTally {
  int decided = 0, refused = 0, undecided = 0;

  // DecidedFairly, counted; where it decided, the walk's verdict as well.
  bool Decided(const Emu::SegmentVerdict& v, const ByteVec& data, Refusal twin) {
    if (!DecidedFairly(v, data)) {
      ++undecided;
      return false;
    }
    ++decided;
    refused += twin != Refusal::kNone;
    EXPECT_EQ(static_cast<int>(v.refusal), static_cast<int>(twin))
        << "assembly: " << ChunkWalk::RefusalText(v.refusal) << ", C++: " << ChunkWalk::RefusalText(twin);
    return true;
  }
};

// FDPLAY's one-pass repair of BYTE_RUN chunks in other writers' forms against the
// walk's C++ repair and check (CheckChunk on the host): where it decides, the same
// verdict and the same bytes; where it does not, the chunk untouched. Chunks with
// count bytes of 0, wrapped or off by some, lines of more than 255 packets, runs of
// nothing, damaged at random, the fix-ups' room sometimes too small.
TEST(AssemblyChecksTest, OnePassRepairGivesTheWalksVerdictAndBytes) {
  Emu::SegmentCheckCalls calls;
  std::string error;
  ASSERT_TRUE(calls.Load(SEGMENT_CHECKS_IMAGE_PATH, &error)) << error;
  static ForeignChunks::LastPixels pixels;
  RepairTally tally;
  for (u32 seed = 0; seed < 1200; ++seed) {
    Maker m(seed + 20000);
    const bool wide = seed % 4 == 0;
    // Wide frames, some exactly 255 or 256 pixels wide: a line of 1-pixel runs then
    // needs just as many packets.
    const u16 width = static_cast<u16>(!wide           ? 1 + m.Below(m.Below(2) ? 9 : 70)
                                       : seed % 8 == 0 ? 255 + seed / 8 % 2
                                                       : 200 + m.Below(400));
    const u16 height = static_cast<u16>(1 + m.Below(wide ? 60 : 12));
    ByteVec data;
    for (unsigned y = 0; y < height; ++y) {
      size_t countAt = data.size();
      if (seed % 7 == 3 && y == 0) {  // a line of 1-pixel runs: more than 255 packets if wide
        data.push_back(0);
        for (unsigned x = 0; x < width; ++x) data.insert(data.end(), {1, m.Byte()});
        continue;
      }
      m.ByteRunLine(&data, width);
      switch (m.Below(4)) {
        case 0: data[countAt] = 0; break;
        case 1: data[countAt] = static_cast<u8>(data[countAt] + m.Below(3) - 1); break;
        case 2: if (seed % 9 == 0) data.insert(data.begin() + countAt + 1, {0, 7}); break;  // a run of nothing
        default: break;
      }
    }
    if (seed % 3 == 1) m.Damage(&data);
    const u16 fixupsMax = static_cast<u16>(seed % 5 == 2 ? m.Below(4) : 480);
    SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(width) + " x " +
                 std::to_string(height) + ", room for " + std::to_string(fixupsMax));
    ChunkWalk::FrameShape frame{width, height};
    if (frame.Bytes() >= 0x10000 || !HoldsOtherForm(kByteRun, data, frame)) continue;
    ByteVec walked;
    Refusal twin = WalkRepair(kByteRun, data, frame, &walked, &pixels);
    Emu::SegmentVerdict v = calls.Repair(data, width, height, fixupsMax, static_cast<u16>(m.Below(0x4000)), m.Byte());
    if (!tally.Decided(v, data, twin)) continue;
    EXPECT_EQ(v.chunk, walked);
    EXPECT_EQ(v.foreign, v.chunk != data);
  }
  EXPECT_GT(tally.decided, 300);
  EXPECT_GT(tally.undecided, 100);
  EXPECT_GT(tally.refused, 10);
}

// FDPLAY's one-pass repair of DELTA_FLC chunks with other writers' last-pixel words
// against the walk's C++ repair and check: where it decides, the same verdict, the
// same bytes and length, the same last pixels in the same order; where it does not,
// the chunk untouched and no pixel kept. Odd and even widths, last-pixel words twice
// for a line, packets over the last pixel (which then comes from the packet), skips
// that come back to a line modulo 65536, lines past the frame, damaged at random, the
// fix-ups' or the pixels' room sometimes too small.
TEST(AssemblyChecksTest, OnePassWordRepairGivesTheWalksVerdictBytesAndPixels) {
  Emu::SegmentCheckCalls calls;
  std::string error;
  ASSERT_TRUE(calls.Load(SEGMENT_CHECKS_IMAGE_PATH, &error)) << error;
  static ForeignChunks::LastPixels pixels;
  RepairTally tally;
  int fewer = 0, kept = 0;
  for (u32 seed = 0; seed < 1500; ++seed) {
    Maker m(seed + 30000);
    const bool wide = seed % 4 == 0;
    const u16 width = static_cast<u16>(wide ? 129 + 2 * m.Below(200) : 1 + m.Below(m.Below(2) ? 9 : 70));
    const u16 height = static_cast<u16>(std::min<u32>(0xFFFF / width, 1 + m.Below(wide ? 200 : 14)));
    // Lines of the frame, some skipped; now and then one line past the frame's end.
    const unsigned rows = height + (m.Below(8) == 0);
    ByteVec data{0, 0};
    unsigned lines = 0;
    for (unsigned y = 0; y < rows; ++y) {
      if (y + 1 < rows && m.Below(5) == 0) {
        unsigned skip = 1 + m.Below(std::min(3u, rows - 1 - y));
        // Now and then 16383 lines, which bring the next line back onto the line
        // before where the width is a multiple of 4 (positions modulo 65536).
        Word(&data, seed % 11 == 0 && m.Below(3) == 0 ? 0xC001 : 0x10000 - skip);
        if (data[data.size() - 2] != 0x01) y += skip;
        if (y >= rows) break;
      }
      ++lines;
      for (unsigned k = m.Below(6) == 0 ? 2 : m.Below(3) ? 1 : 0; k != 0; --k) {
        Word(&data, 0x8000 | m.Byte());  // the last pixel, twice now and then
      }
      const unsigned packets = m.Below(wide ? 6 : 3);
      Word(&data, packets);
      unsigned x = 0;
      for (unsigned p = 0; p < packets; ++p) {
        // Packets along the line, the last one now and then over its last pixel.
        unsigned skip = m.Below(width / (packets + 1) + 1);
        unsigned words = 1 + m.Below(3);
        if (p + 1 == packets && m.Below(3) == 0 && width >= 2 && x + skip + 2 <= width) {
          skip = width - 2 - x;
          words = 1;
        }
        bool run = m.Below(2);
        data.insert(data.end(), {static_cast<u8>(skip), static_cast<u8>(run ? 0x100 - words : words)});
        for (unsigned i = 0; i < (run ? 2 : 2 * words); ++i) data.push_back(m.Byte());
        x += skip + 2 * words;
      }
    }
    data[0] = static_cast<u8>(lines);
    data[1] = static_cast<u8>(lines >> 8);
    if (m.Below(4) == 0) data.push_back(m.Byte());  // padding behind the lines
    if (seed % 3 == 1) m.Damage(&data);
    if (seed % 7 == 2) m.Damage(&data);
    const u16 fixupsMax = static_cast<u16>(seed % 9 == 4 ? m.Below(6) : 720);
    const u16 pixelsMax = static_cast<u16>(seed % 13 == 6 ? m.Below(6) : ForeignChunks::kLastPixelsMax);
    SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(width) + " x " +
                 std::to_string(height) + ", room for " + std::to_string(fixupsMax) + " words, " +
                 std::to_string(pixelsMax) + " pixels");
    ChunkWalk::FrameShape frame{width, height};
    if (!HoldsOtherForm(kWordDelta, data, frame)) continue;
    ByteVec walked;
    Refusal twin = WalkRepair(kWordDelta, data, frame, &walked, &pixels);
    Emu::SegmentVerdict v = calls.RepairWords(data, width, height, fixupsMax, pixelsMax,
                                              static_cast<u16>(m.Below(0x4000)), m.Byte());
    if (!tally.Decided(v, data, twin)) continue;
    ASSERT_EQ(v.size, walked.size());
    EXPECT_EQ(ByteVec(v.chunk.begin(), v.chunk.begin() + v.size), walked);
    EXPECT_TRUE(v.foreign);
    std::vector<std::pair<u32, u8>> expected;
    for (u16 i = 0; i < pixels.Count(); ++i) expected.emplace_back(pixels.Offset(i), pixels.Value(i));
    if (twin == Refusal::kNone) {
      EXPECT_EQ(v.pixels, expected);
      kept += !expected.empty();
    }
    fewer += twin == Refusal::kNone && expected.size() < (data.size() - walked.size()) / 2;
  }
  EXPECT_GT(tally.decided, 300);
  EXPECT_GT(tally.undecided, 100);
  EXPECT_GT(tally.refused, 10);
  EXPECT_GT(kept, 200);
  EXPECT_GT(fewer, 30) << "fewer pixels than words taken out: a second word for a pixel, "
                           "or a packet over it";
}

}  // namespace
}  // namespace FrameDecoder::Testing
