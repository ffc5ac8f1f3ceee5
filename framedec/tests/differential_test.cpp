// Random valid chunks of every kind through the image and the twin: the same frame,
// palette and port writes, for every seed. A chunk is valid when every position it
// addresses lies inside the frame, so the twin must also report success.
#include <gtest/gtest.h>

#include <random>

#include "cases.h"
#include "framedec/emu/image_calls.h"
#include "framedec/framedec.h"

namespace framedec::testing {
namespace {

// Builds random chunks from a seeded generator and decodes them twice, by the C++ twin and by the
// routine image under emulation, then compares the two results. MakePixelChunk and
// MakePaletteChunk draw sizes and positions from a ChunkMaker and patch in a count once they know
// how many packets or lines fitted. The tests hand the same bytes and equal starting buffers to
// both sides. The draws of a round come from one generator in a fixed order, so a seed gives the
// same chunk again, and an added or moved draw changes what follows it.
class ChunkMaker {
 public:
  explicit ChunkMaker(uint32_t seed) : rng_(seed) {}

  // n must be at least 1: with 0 the upper bound n - 1 wraps to the largest unsigned value.
  unsigned Below(unsigned n) { return std::uniform_int_distribution<unsigned>(0, n - 1)(rng_); }
  uint8_t AnyByte() { return static_cast<uint8_t>(Below(256)); }
  void Word(ByteVec* out, unsigned w) {
    out->push_back(static_cast<uint8_t>(w));
    out->push_back(static_cast<uint8_t>(w >> 8));
  }

  // Packets from `pos` on that stay below `end`; `unit` is 2 for word packets.
  // `run_negative` says which sign means a run; `skips` whether packets have a skip.
  void Packets(ByteVec* out, size_t pos, size_t end, unsigned unit, bool run_negative,
               bool skips, unsigned* count) {
    // At most 255 packets, so the count fits the one byte patched at count_at; for word packets
    // the high byte keeps its 0.
    unsigned packets = Below(6) == 0 ? 0 : Below(Below(4) == 0 ? 256 : 12);
    size_t count_at = out->size();
    out->push_back(0);
    if (unit == 2) out->push_back(0);
    unsigned made = 0;
    for (; made < packets; ++made) {
      unsigned skip = skips ? Below(Below(3) == 0 ? 256 : 8) : 0;
      // A quarter of the sizes are 126 to 128, at the limits of a signed size byte; the others are
      // 0 to 11.
      unsigned n = Below(4) == 0 ? 128 - Below(3) : Below(12);
      // Stops before a byte of the packet is written, so `made` counts whole packets. With end 100
      // and pos 90, a skip of 4 and 7 single bytes would reach 101.
      if (pos + skip + unit * n > end) break;
      bool run = Below(2) == 0;
      if (n == 0) run = !run_negative;  // size 0 is a run of nothing in BYTE_RUN only
      if (n == 128 && run != run_negative) n = 127;  // only the negative sign says 128
      if (skips) out->push_back(static_cast<uint8_t>(skip));
      // 0x100 - n is the two's complement of n: a delta run of 3 is FDh and a delta copy of 3 is
      // 03h, in BYTE_RUN the other way round.
      uint8_t size = static_cast<uint8_t>(run == run_negative ? 0x100 - n : n);
      out->push_back(size);
      // A run carries one unit of data however long it is, so a BYTE_RUN size of 0 is still
      // followed by a byte, while a delta size of 0 is a copy without data.
      for (unsigned i = 0; i < (run ? unit : unit * n); ++i) out->push_back(AnyByte());
      pos += skip + unit * n;
    }
    (*out)[count_at] = static_cast<uint8_t>(made);
    *count = made;
  }

  std::mt19937 rng_;
};

struct PixelChunk {
  Routine routine;
  ByteVec chunk;
  // `lines` is set for BYTE_RUN, whose decoder takes it as an argument; the delta chunks carry
  // their own line count.
  uint16_t stride, lines;
  size_t frame_size;
};

PixelChunk MakePixelChunk(ChunkMaker& m, Routine routine) {
  PixelChunk c{routine, {}, static_cast<uint16_t>(1 + m.Below(400)), 0, 0};
  unsigned height = 1 + m.Below(std::min(60u, 60000u / c.stride));
  c.frame_size = size_t{c.stride} * height + m.Below(3);
  unsigned unused;
  if (routine == kByteRun) {
    c.lines = static_cast<uint16_t>(height);
    for (unsigned y = 0; y < height; ++y) {
      // The limit is the end of the frame and not of the line, so packets may run on into later
      // lines, whose own packets can then write over them.
      m.Packets(&c.chunk, size_t{c.stride} * y, c.frame_size, 1, false, false, &unused);
    }
  } else if (routine == kByteDelta) {
    // skip is below height and lines at most height - skip, so the last line addressed is height -
    // 1 at the latest.
    unsigned skip = m.Below(height), lines = 1 + m.Below(height - skip);
    m.Word(&c.chunk, skip);
    m.Word(&c.chunk, lines);
    for (unsigned y = skip; y < skip + lines; ++y) {
      m.Packets(&c.chunk, size_t{c.stride} * y, c.frame_size, 1, true, true, &unused);
    }
  } else {
    size_t lines_at = c.chunk.size();
    m.Word(&c.chunk, 0);
    unsigned lines = 0;
    for (unsigned y = 0; y < height; ++y, ++lines) {
      if (y + 1 < height && m.Below(4) == 0) {  // one or more skip words first
        // Leaves a line to draw: with height 10 and y 3 the skip is 1 to 6, so y becomes 9 at
        // most. The word is the negated skip, FFFEh for 2.
        unsigned skip = 1 + m.Below(height - y - 1);
        m.Word(&c.chunk, 0x10000 - skip);
        y += skip;
      }
      m.Packets(&c.chunk, size_t{c.stride} * y, c.frame_size, 2, true, true, &unused);
    }
    // Skipped lines are not in this count: a skip word moves y but not `lines`.
    c.chunk[lines_at] = static_cast<uint8_t>(lines);
    c.chunk[lines_at + 1] = static_cast<uint8_t>(lines >> 8);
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
    // Pos 250, skip 3 and 4 colours make 257, so a bounded chunk ends before that packet.
    // Unbounded chunks may run past entry 255.
    if (bounded && pos + skip + count > 256) break;
    chunk.push_back(static_cast<uint8_t>(skip));
    chunk.push_back(static_cast<uint8_t>(count));  // 256 becomes 0
    for (unsigned i = 0; i < 3 * count; ++i) chunk.push_back(m.AnyByte());
    pos += skip + count;
  }
  // Happens when the first packet of a bounded chunk is too long, such as skip 200 with 100
  // colours. A braced list is evaluated left to right, so the three colour bytes stay the same for
  // a seed.
  if (made == 0) {  // at least one packet
    chunk.insert(chunk.end(), {0x00, 0x01, m.AnyByte(), m.AnyByte(), m.AnyByte()});
    made = 1;
  }
  chunk[0] = static_cast<uint8_t>(made);
  chunk[1] = static_cast<uint8_t>(made >> 8);
  return chunk;
}

class DifferentialTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(image_.Load(FRAMEDEC_EXE_PATH, 0x1235, 0x0003, &error)) << error;
  }
  emu::ImageCalls image_;
};

constexpr int kRounds = 400;

TEST_F(DifferentialTest, PixelChunksDecodeAlike) {
  for (Routine routine : {kByteDelta, kByteRun, kWordDelta}) {
    for (int seed = 0; seed < kRounds; ++seed) {
      // The order of kClearsDirection puts the three routines at 1, 2 and 3, so seed 5 gives 16,
      // 17 and 18 and no two chunks share a generator seed.
      ChunkMaker maker(static_cast<uint32_t>(seed * 3 + routine));
      PixelChunk c = MakePixelChunk(maker, routine);
      ByteVec by_twin = Background(c.frame_size), by_image = by_twin;
      Bytes chunk{c.chunk.data(), c.chunk.size()};
      Frame twin_frame{by_twin.data(), by_twin.size()}, image_frame{by_image.data(), by_image.size()};
      Result r = routine == kByteDelta ? DecodeByteDelta(chunk, twin_frame, c.stride)
                 : routine == kByteRun ? DecodeByteRun(chunk, twin_frame, c.stride, c.lines)
                                       : DecodeWordDelta(chunk, twin_frame, c.stride);
      emu::CallOutcome out =
          routine == kByteDelta ? image_.DecodeByteDelta(chunk, image_frame, c.stride)
          : routine == kByteRun ? image_.DecodeByteRun(chunk, image_frame, c.stride, c.lines)
                                : image_.DecodeWordDelta(chunk, image_frame, c.stride);
      SCOPED_TRACE("routine " + std::to_string(routine) + " seed " + std::to_string(seed));
      ASSERT_EQ(r.status, Status::kOk) << StatusText(r.status);
      // MakePixelChunk adds no padding, so a twin that stops early shows here even if the frame is
      // right.
      ASSERT_EQ(r.consumed, c.chunk.size());
      ASSERT_TRUE(out.returned) << out.error;
      ASSERT_EQ(out.stray_write, emu::CallOutcome::kNoStrayWrite);
      ASSERT_EQ(by_image, by_twin);
    }
  }
}

TEST_F(DifferentialTest, PaletteChunksLoadAndSendAlike) {
  for (int seed = 0; seed < kRounds; ++seed) {
    ChunkMaker maker(static_cast<uint32_t>(seed));
    SCOPED_TRACE("seed " + std::to_string(seed));
    ByteVec load = MakePaletteChunk(maker, true);
    ByteVec twin_palette = Background(kPaletteBytes), image_palette = twin_palette;
    Result r = LoadPalettePackets({load.data(), load.size()}, twin_palette.data());
    emu::CallOutcome out = image_.LoadPalettePackets({load.data(), load.size()}, image_palette.data());
    ASSERT_EQ(r.status, Status::kOk);
    ASSERT_TRUE(out.returned) << out.error;
    ASSERT_EQ(out.stray_write, emu::CallOutcome::kNoStrayWrite);
    ASSERT_EQ(image_palette, twin_palette);

    ByteVec send = MakePaletteChunk(maker, false);
    // Even seeds test the 64 routines and odd ones the 256 routines, for packets and ranges alike.
    bool wide = seed % 2;
    std::vector<PortWrite> log(70000);
    HostDac dac(log.data(), log.size());
    r = wide ? SetPalettePackets256({send.data(), send.size()}, dac)
             : SetPalettePackets64({send.data(), send.size()}, dac);
    out = wide ? image_.SetPalettePackets256({send.data(), send.size()})
               : image_.SetPalettePackets64({send.data(), send.size()});
    ASSERT_EQ(r.status, Status::kOk);
    ASSERT_TRUE(out.returned) << out.error;
    // Cuts off the unused tail of the log, which would otherwise count as a difference.
    log.resize(dac.Writes());
    ASSERT_EQ(out.ports, log);

    uint16_t count = static_cast<uint16_t>(1 + maker.Below(300));
    // first + count may pass 255 and even 65535, so both sides must also agree on the index there.
    uint16_t first = static_cast<uint16_t>(maker.Below(65536));
    ByteVec colours(3 * count);
    for (uint8_t& b : colours) b = maker.AnyByte();
    // One index write and three data writes per colour fill this log exactly, so it is not cut.
    std::vector<PortWrite> range_log(4 * count);
    HostDac range_dac(range_log.data(), range_log.size());
    Status s = wide ? SetColourRange256({colours.data(), colours.size()}, first, count, range_dac)
                    : SetColourRange64({colours.data(), colours.size()}, first, count, range_dac);
    out = wide ? image_.SetColourRange256({colours.data(), colours.size()}, first, count)
               : image_.SetColourRange64({colours.data(), colours.size()}, first, count);
    ASSERT_EQ(s, Status::kOk);
    ASSERT_TRUE(out.returned) << out.error;
    ASSERT_EQ(out.ports, range_log);
  }
}

// The guard page behind every chunk catches a read past its end: a chunk cut short by
// one byte must stop the image, not decode from whatever follows.
TEST_F(DifferentialTest, ReadPastTheChunkIsCaught) {
  // Skip 0 lines, 1 line, 1 packet: column skip 0, then a copy of the two bytes AAh and BBh.
  const ByteVec fli = {0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x02, 0xAA, 0xBB};
  ByteVec frame(16);
  for (size_t cut = 1; cut < fli.size(); ++cut) {
    emu::CallOutcome out = image_.DecodeByteDelta({fli.data(), fli.size() - cut},
                                                  {frame.data(), frame.size()}, 16);
    EXPECT_FALSE(out.returned) << "chunk cut by " << cut;
    EXPECT_EQ(DecodeByteDelta({fli.data(), fli.size() - cut}, {frame.data(), frame.size()}, 16)
                  .status,
              Status::kChunkTooShort);
  }
  // The whole chunk must pass on the same image, which shows that the stops above come from the
  // cut and that a stopped call leaves the image usable.
  EXPECT_TRUE(image_.DecodeByteDelta({fli.data(), fli.size()}, {frame.data(), frame.size()}, 16)
                  .returned);
}

}  // namespace
}  // namespace framedec::testing
