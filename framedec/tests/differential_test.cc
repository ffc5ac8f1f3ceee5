// Random valid chunks of every kind through the image and the twin: the same frame,
// palette and port writes, for every seed. A chunk is valid when every position it
// addresses lies inside the frame, so the twin must also report success.
#include <gtest/gtest.h>

#include <random>

#include "framedec/emu/image_calls.h"
#include "framedec/framedec.h"
#include "framedec/tests/cases.h"

namespace FrameDecoder::Testing {
namespace {

// Everything random comes from one generator, drawn in sequence. Adding, removing or moving a draw
// changes the rest of the chunk for the same seed, so a failing seed is only meaningful with the
// code that produced it.
class ChunkMaker {
 public:
  explicit ChunkMaker(u32 seed) : rng_(seed) {}

  // n must be at least 1, since 0 would make n - 1 wrap to the largest unsigned value. The
  // standard does not fix the algorithm of the distribution, so another standard library may give
  // other chunks for the same seed.
  unsigned Below(unsigned n) { return std::uniform_int_distribution<unsigned>(0, n - 1)(rng_); }
  u8 AnyByte() { return static_cast<u8>(Below(256)); }
  // Low byte first, and only the low 16 bits are kept; callers may pass 0x10000 - n to store -n.
  void Word(ByteVec* out, unsigned w) {
    out->push_back(static_cast<u8>(w));
    out->push_back(static_cast<u8>(w >> 8));
  }

  // Packets from `pos` on that stay below `end`; `unit` is 2 for word packets.
  // `runNegative` says which sign means a run; `skips` whether packets have a skip.
  void Packets(ByteVec* out, size_t pos, size_t end, unsigned unit, bool runNegative,
               bool skips, unsigned* count) {
    // About one line in six has no packets. The others ask for at most 255, so the count always
    // fits the single byte filled in below.
    unsigned packets = Below(6) == 0 ? 0 : Below(Below(4) == 0 ? 256 : 12);
    // The count is written last, because the loop may stop before reaching `packets`.
    size_t countAt = out->size();
    out->push_back(0);
    // Word lines have a 16-bit count. Its high byte stays 0, which also keeps the top two bits
    // clear, so the word cannot be taken for a line skip.
    if (unit == 2) out->push_back(0);
    unsigned made = 0;
    for (; made < packets; ++made) {
      unsigned skip = skips ? Below(Below(3) == 0 ? 256 : 8) : 0;
      // A quarter of the sizes are 126 to 128, around the limit of a signed byte; the rest are 0
      // to 11.
      unsigned n = Below(4) == 0 ? 128 - Below(3) : Below(12);
      // `end` is the end of the frame, not of the line, so packets may run into later lines as the
      // decoders allow. The test comes before any byte of the packet is stored, so stopping here
      // leaves the chunk whole.
      if (pos + skip + unit * n > end) break;
      bool run = Below(2) == 0;
      // Either way the size byte becomes 0. BYTE_RUN then still needs its one value byte, while
      // the delta formats get no data.
      if (n == 0) run = !runNegative;  // size 0 is a run of nothing in BYTE_RUN only
      if (n == 128 && run != runNegative) n = 127;  // only the negative sign says 128
      if (skips) out->push_back(static_cast<u8>(skip));
      // The negative form is 0x100 - n: 4 gives 0xFC and 128 gives 0x80.
      u8 size = static_cast<u8>(run == runNegative ? 0x100 - n : n);
      out->push_back(size);
      // A run stores one unit to be repeated, a copy stores all n units.
      for (unsigned i = 0; i < (run ? unit : unit * n); ++i) out->push_back(AnyByte());
      pos += skip + unit * n;
    }
    (*out)[countAt] = static_cast<u8>(made);
    *count = made;
  }

  std::mt19937 rng_;
};

// `lines` is set for BYTE_RUN only and stays 0 otherwise, as the delta chunks carry their own line
// count.
struct PixelChunk {
  Routine routine;
  ByteVec chunk;
  u16 stride, lines;
  size_t frameSize;
};

PixelChunk MakePixelChunk(ChunkMaker& m, Routine routine) {
  PixelChunk c{routine, {}, static_cast<u16>(1 + m.Below(400)), 0, 0};
  // Strides reach 400, so the limit of 60 lines is the one that applies. A frame has at most 24002
  // bytes, and no position in these chunks wraps at 65536.
  unsigned height = 1 + m.Below(std::min(60u, 60000u / c.stride));
  // Up to two spare bytes follow the last line, and packets may reach into them.
  c.frameSize = size_t{c.stride} * height + m.Below(3);
  unsigned unused;
  if (routine == kByteRun) {
    c.lines = static_cast<u16>(height);
    for (unsigned y = 0; y < height; ++y) {
      m.Packets(&c.chunk, size_t{c.stride} * y, c.frameSize, 1, false, false, &unused);
    }
  } else if (routine == kByteDelta) {
    // The skip stays below the height and the lines fit in what remains: with height 10 and skip 4
    // there are 1 to 6 lines.
    unsigned skip = m.Below(height), lines = 1 + m.Below(height - skip);
    m.Word(&c.chunk, skip);
    m.Word(&c.chunk, lines);
    for (unsigned y = skip; y < skip + lines; ++y) {
      m.Packets(&c.chunk, size_t{c.stride} * y, c.frameSize, 1, true, true, &unused);
    }
  } else {
    size_t linesAt = c.chunk.size();
    m.Word(&c.chunk, 0);
    unsigned lines = 0;
    // `lines` counts only lines that get packets; y also moves over the skipped ones, so the two
    // drift apart.
    for (unsigned y = 0; y < height; ++y, ++lines) {
      if (y + 1 < height && m.Below(4) == 0) {  // one or more skip words first
        unsigned skip = 1 + m.Below(height - y - 1);
        // A skip of 3 is stored as 0xFFFD, whose top two bits set it apart from a packet count.
        m.Word(&c.chunk, 0x10000 - skip);
        y += skip;
      }
      m.Packets(&c.chunk, size_t{c.stride} * y, c.frameSize, 2, true, true, &unused);
    }
    c.chunk[linesAt] = static_cast<u8>(lines);
    c.chunk[linesAt + 1] = static_cast<u8>(lines >> 8);
  }
  return c;
}

// Palette packets: `bounded` keeps them within the 256 entries of a palette buffer.
ByteVec MakePaletteChunk(ChunkMaker& m, bool bounded) {
  ByteVec chunk;
  unsigned packets = 1 + m.Below(m.Below(4) == 0 ? 256 : 6);
  m.Word(&chunk, 0);
  unsigned pos = 0, made = 0;
  for (; made < packets; ++made) {
    unsigned skip = m.Below(m.Below(2) ? 256 : 4);
    unsigned count = 1 + m.Below(m.Below(8) == 0 ? 256 : 8);
    // Unbounded chunks may pass entry 255, which suits the DAC routines because their index wraps;
    // a palette buffer has no such wrap.
    if (bounded && pos + skip + count > 256) break;
    chunk.push_back(static_cast<u8>(skip));
    chunk.push_back(static_cast<u8>(count));  // 256 becomes 0
    for (unsigned i = 0; i < 3 * count; ++i) chunk.push_back(m.AnyByte());
    pos += skip + count;
  }
  if (made == 0) {  // at least one packet
    // Reached when the first packet drawn did not fit. The braces fix the order of the three draws
    // from left to right.
    chunk.insert(chunk.end(), {0x00, 0x01, m.AnyByte(), m.AnyByte(), m.AnyByte()});
    made = 1;
  }
  chunk[0] = static_cast<u8>(made);
  chunk[1] = static_cast<u8>(made >> 8);
  return chunk;
}

class DifferentialTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(image_.Load(FRAMEDEC_EXE_PATH, 0x1235, 0x0003, &error)) << error;
  }
  Emu::ImageCalls image_;
};

constexpr int kRounds = 400;

TEST_F(DifferentialTest, PixelChunksDecodeAlike) {
  for (Routine routine : {kByteDelta, kByteRun, kWordDelta}) {
    for (int seed = 0; seed < kRounds; ++seed) {
      ChunkMaker maker(static_cast<u32>(seed * 3 + routine));
      PixelChunk c = MakePixelChunk(maker, routine);
      ByteVec byTwin = Background(c.frameSize), byImage = byTwin;
      Bytes chunk{c.chunk.data(), c.chunk.size()};
      Frame twinFrame{byTwin.data(), byTwin.size()}, imageFrame{byImage.data(), byImage.size()};
      Result r = routine == kByteDelta ? DecodeByteDelta(chunk, twinFrame, c.stride)
                 : routine == kByteRun ? DecodeByteRun(chunk, twinFrame, c.stride, c.lines)
                                       : DecodeWordDelta(chunk, twinFrame, c.stride);
      Emu::CallOutcome out =
          routine == kByteDelta ? image_.DecodeByteDelta(chunk, imageFrame, c.stride)
          : routine == kByteRun ? image_.DecodeByteRun(chunk, imageFrame, c.stride, c.lines)
                                : image_.DecodeWordDelta(chunk, imageFrame, c.stride);
      SCOPED_TRACE("routine " + std::to_string(routine) + " seed " + std::to_string(seed));
      ASSERT_EQ(r.status, Status::kOk) << StatusText(r.status);
      ASSERT_EQ(r.consumed, c.chunk.size());
      ASSERT_TRUE(out.returned) << out.error;
      ASSERT_EQ(out.strayWrite, Emu::CallOutcome::kNoStrayWrite);
      ASSERT_EQ(byImage, byTwin);
    }
  }
}

TEST_F(DifferentialTest, PaletteChunksLoadAndSendAlike) {
  for (int seed = 0; seed < kRounds; ++seed) {
    ChunkMaker maker(static_cast<u32>(seed));
    SCOPED_TRACE("seed " + std::to_string(seed));
    ByteVec load = MakePaletteChunk(maker, true);
    ByteVec twinPalette = Background(kPaletteBytes), imagePalette = twinPalette;
    Result r = LoadPalettePackets({load.data(), load.size()}, twinPalette.data());
    Emu::CallOutcome out = image_.LoadPalettePackets({load.data(), load.size()}, imagePalette.data());
    ASSERT_EQ(r.status, Status::kOk);
    ASSERT_TRUE(out.returned) << out.error;
    ASSERT_EQ(out.strayWrite, Emu::CallOutcome::kNoStrayWrite);
    ASSERT_EQ(imagePalette, twinPalette);

    ByteVec send = MakePaletteChunk(maker, false);
    bool wide = seed % 2;
    std::vector<PortWrite> log(70000);
    HostDac dac(log.data(), log.size());
    r = wide ? SetPalettePackets256({send.data(), send.size()}, dac)
             : SetPalettePackets64({send.data(), send.size()}, dac);
    out = wide ? image_.SetPalettePackets256({send.data(), send.size()})
               : image_.SetPalettePackets64({send.data(), send.size()});
    ASSERT_EQ(r.status, Status::kOk);
    ASSERT_TRUE(out.returned) << out.error;
    log.resize(dac.Writes());
    ASSERT_EQ(out.ports, log);

    u16 count = static_cast<u16>(1 + maker.Below(300));
    u16 first = static_cast<u16>(maker.Below(65536));
    ByteVec colours(3 * count);
    for (u8& b : colours) b = maker.AnyByte();
    std::vector<PortWrite> rangeLog(4 * count);
    HostDac rangeDac(rangeLog.data(), rangeLog.size());
    Status s = wide ? SetColourRange256({colours.data(), colours.size()}, first, count, rangeDac)
                    : SetColourRange64({colours.data(), colours.size()}, first, count, rangeDac);
    out = wide ? image_.SetColourRange256({colours.data(), colours.size()}, first, count)
               : image_.SetColourRange64({colours.data(), colours.size()}, first, count);
    ASSERT_EQ(s, Status::kOk);
    ASSERT_TRUE(out.returned) << out.error;
    ASSERT_EQ(out.ports, rangeLog);
  }
}

// The guard page behind every chunk catches a read past its end: a chunk cut short by
// one byte must stop the image, not decode from whatever follows.
TEST_F(DifferentialTest, ReadPastTheChunkIsCaught) {
  const ByteVec fli = {0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x02, 0xAA, 0xBB};
  ByteVec frame(16);
  for (size_t cut = 1; cut < fli.size(); ++cut) {
    Emu::CallOutcome out = image_.DecodeByteDelta({fli.data(), fli.size() - cut},
                                                  {frame.data(), frame.size()}, 16);
    EXPECT_FALSE(out.returned) << "chunk cut by " << cut;
    EXPECT_EQ(DecodeByteDelta({fli.data(), fli.size() - cut}, {frame.data(), frame.size()}, 16)
                  .status,
              Status::kChunkTooShort);
  }
  EXPECT_TRUE(image_.DecodeByteDelta({fli.data(), fli.size()}, {frame.data(), frame.size()}, 16)
                  .returned);
}

}  // namespace
}  // namespace FrameDecoder::Testing
