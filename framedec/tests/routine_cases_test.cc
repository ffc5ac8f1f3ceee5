// Every case of cases.cc through the twin and through the image at several places in
// memory: the same frame bytes, palette bytes and port writes, and the bytes read.
#include <gtest/gtest.h>

#include "dos/FRAMEDEC.H"
#include "framedec/emu/image_calls.h"
#include "framedec/framedec.h"
#include "framedec/tests/cases.h"

namespace FrameDecoder {
void PrintTo(const PortWrite& w, std::ostream* os) {
  *os << std::hex << w.port << ":" << int{w.value};
}
}  // namespace FrameDecoder

namespace FrameDecoder::Testing {
namespace {

struct Engine {
  const char* name;
  bool image;
  u16 imageSegment, imageOffset;
  Emu::Placement placement;
  bool interrupts;  // IF on entry
  bool direction;   // DF on entry
};

// The image rows vary the load address, the buffer places and the entry flags. The last one loads
// at offset FC01h, 3FFh bytes before the end of its segment.
const Engine kEngines[] = {
    {"twin", false, 0, 0, {}, false, false},
    {"image_at_1000_0000", true, 0x1000, 0x0000, {0x0000, 0x2000, 0x0000, 0x6000, 0x0000}, true, true},
    {"image_at_2345_0001", true, 0x2345, 0x0001, {0x1231, 0x3001, 0x0003, 0x5003, 0x0101}, false, true},
    {"image_at_0ffd_fc01", true, 0x0FFD, 0xFC01, {0x7FF7, 0x4FFF, 0x000F, 0x6FFF, 0x8FFF}, true, false},
};

// Whether each routine clears the direction flag, as the C players' include says.
constexpr bool kClearsDirection[] = {
    false, DecodeByteDelta_CLD, DecodeByteRun_CLD, DecodeWordDelta_CLD,
    LoadPalettePackets_CLD, SetPalettePackets64_CLD, SetPalettePackets256_CLD,
    SetColourRange64_CLD, SetColourRange256_CLD, SetColourZeroGrey_CLD};

// A frame of a whole segment has to start at offset 0 of it.
Emu::Placement PlacementFor(const Engine& e, size_t frameSize) {
  Emu::Placement p = e.placement;
  if (frameSize == 0x10000) p.frameOffset = 0;
  return p;
}

void PrintTo(const Engine& e, std::ostream* os) { *os << e.name; }

// What one run left behind. For colour cases `frame` holds the palette buffer.
struct Outcome {
  ByteVec frame;
  std::vector<PortWrite> ports;
  size_t consumed = 0;  // twin only
};


class ImageEngine {
 public:
  ImageEngine(const Engine& e, const Emu::Placement& placement)
      : calls_(placement), direction_(e.direction) {
    calls_.Cpu().SetInterruptsOnEntry(e.interrupts);
    calls_.Cpu().SetDirectionOnEntry(e.direction);
    std::string error;
    loaded_ = calls_.Load(FRAMEDEC_EXE_PATH, e.imageSegment, e.imageOffset, &error);
    EXPECT_TRUE(loaded_) << error;
  }

  // Checks what every call promises its caller, then returns the call's effects.
  void Check(const Emu::CallOutcome& out, Routine routine) {
    ASSERT_TRUE(out.returned) << out.error;
    EXPECT_EQ(out.spAfter, out.spBefore) << "arguments not removed exactly";
    EXPECT_EQ(out.dsAfter, out.dsBefore) << "DS not preserved";
    EXPECT_TRUE(out.bpKept) << "BP not preserved";
    EXPECT_TRUE(out.ssKept) << "SS not preserved";
    EXPECT_TRUE(out.callerStackKept) << "caller's stack changed";
    EXPECT_TRUE(out.interruptsKept) << "interrupt flag changed";
    EXPECT_EQ(out.strayWrite, Emu::CallOutcome::kNoStrayWrite)
        << "wrote outside the frame or palette at linear " << std::hex << out.strayWrite;
    if (kClearsDirection[routine]) {
      EXPECT_FALSE(out.directionAfter) << "DF left set";
    } else {
      EXPECT_EQ(out.directionAfter, direction_) << "DF changed";
    }
  }

  Emu::ImageCalls calls_;
  bool direction_;
  bool loaded_ = false;
};

Outcome RunPixels(const Engine& engine, const PixelCase& c) {
  Outcome out;
  out.frame = Background(c.frameSize);
  Bytes chunk{c.chunk.data(), c.chunk.size()};
  Frame frame{out.frame.data(), out.frame.size()};
  if (!engine.image) {
    Result r = c.routine == kByteDelta ? DecodeByteDelta(chunk, frame, c.stride)
               : c.routine == kByteRun ? DecodeByteRun(chunk, frame, c.stride, c.lines)
                                       : DecodeWordDelta(chunk, frame, c.stride);
    EXPECT_EQ(r.status, Status::kOk) << StatusText(r.status);
    out.consumed = r.consumed;
    return out;
  }
  ImageEngine image(engine, PlacementFor(engine, c.frameSize));
  if (!image.loaded_) return out;
  Emu::CallOutcome call = c.routine == kByteDelta ? image.calls_.DecodeByteDelta(chunk, frame, c.stride)
                          : c.routine == kByteRun
                              ? image.calls_.DecodeByteRun(chunk, frame, c.stride, c.lines)
                              : image.calls_.DecodeWordDelta(chunk, frame, c.stride);
  image.Check(call, c.routine);
  return out;
}

Outcome RunColours(const Engine& engine, const ColourCase& c) {
  Outcome out;
  out.frame = Background(kPaletteBytes);
  Bytes data{c.chunk.data(), c.chunk.size()};
  if (!engine.image) {
    PortWrite log[4096];
    HostDac dac(log, 4096);
    Result r{Status::kOk, c.chunk.size()};
    switch (c.routine) {
      case kLoadPackets: r = LoadPalettePackets(data, out.frame.data()); break;
      case kPackets64: r = SetPalettePackets64(data, dac); break;
      case kPackets256: r = SetPalettePackets256(data, dac); break;
      case kRange64: r.status = SetColourRange64(data, c.first, c.count, dac); break;
      case kRange256: r.status = SetColourRange256(data, c.first, c.count, dac); break;
      default: SetColourZeroGrey(c.first, dac); break;
    }
    EXPECT_EQ(r.status, Status::kOk) << StatusText(r.status);
    EXPECT_FALSE(dac.LogOverflowed());
    out.ports.assign(log, log + dac.Writes());
    out.consumed = r.consumed;
    return out;
  }
  ImageEngine image(engine, engine.placement);
  if (!image.loaded_) return out;
  Emu::CallOutcome call;
  switch (c.routine) {
    case kLoadPackets: call = image.calls_.LoadPalettePackets(data, out.frame.data()); break;
    case kPackets64: call = image.calls_.SetPalettePackets64(data); break;
    case kPackets256: call = image.calls_.SetPalettePackets256(data); break;
    case kRange64: call = image.calls_.SetColourRange64(data, c.first, c.count); break;
    case kRange256: call = image.calls_.SetColourRange256(data, c.first, c.count); break;
    default: call = image.calls_.SetColourZeroGrey(c.first); break;
  }
  image.Check(call, c.routine);
  out.ports = call.ports;
  return out;
}

class PixelCaseTest : public ::testing::TestWithParam<std::tuple<PixelCase, Engine>> {};
class ColourCaseTest : public ::testing::TestWithParam<std::tuple<ColourCase, Engine>> {};

TEST_P(PixelCaseTest, WritesExactlyThePacketsBytes) {
  const auto& [c, engine] = GetParam();
  Outcome out = RunPixels(engine, c);
  // Starts from the same background as RunPixels, so a byte outside the listed writes must come
  // out unchanged.
  ByteVec want = Expected(Background(c.frameSize), c.writes);
  ASSERT_EQ(out.frame.size(), want.size());
  // Byte by byte, so that a failure names the first offset instead of printing two frames that can
  // reach 64 KB.
  for (size_t i = 0; i < want.size(); ++i) {
    ASSERT_EQ(out.frame[i], want[i]) << "first difference at frame byte " << i;
  }
  if (!engine.image) {
    EXPECT_EQ(out.consumed, c.consumed);
  }
}

TEST_P(ColourCaseTest, SendsOrStoresExactlyThePacketsColours) {
  const auto& [c, engine] = GetParam();
  Outcome out = RunColours(engine, c);
  EXPECT_EQ(out.frame, Expected(Background(kPaletteBytes), c.writes));
  // Compared for loads too, so an image load that wrote to a port the case does not list would
  // fail.
  EXPECT_EQ(out.ports, c.ports);
  if (!engine.image) {
    EXPECT_EQ(out.consumed, c.consumed);
  }
}

template <typename Param>
std::string CaseName(const ::testing::TestParamInfo<Param>& info) {
  // GoogleTest wants unique names of letters, digits and underscores here, so the names in the
  // case tables and in kEngines have to keep to that.
  return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

// Combine pairs each case with each row of kEngines, so a new row adds a run of every pixel and
// colour case.
INSTANTIATE_TEST_SUITE_P(All, PixelCaseTest,
                         ::testing::Combine(::testing::ValuesIn(PixelCases()),
                                            ::testing::ValuesIn(kEngines)),
                         CaseName<PixelCaseTest::ParamType>);
INSTANTIATE_TEST_SUITE_P(All, ColourCaseTest,
                         ::testing::Combine(::testing::ValuesIn(ColourCases()),
                                            ::testing::ValuesIn(kEngines)),
                         CaseName<ColourCaseTest::ParamType>);

// The check behind every image case above: a packet that runs past the end of the
// frame buffer is reported at the first byte behind it (and the twin stops there).
TEST(StrayWriteTest, WriteBehindTheFrameIsReported) {
  const ByteVec fli = {0x02, 0x00, 0x01, 0x00, 0x02, 0x05, 0x03, 0xAA, 0xBB, 0xCC, 0x02, 0xFC, 0xDD};
  ByteVec frame = Background(646);  // line 2 ends after column 5
  Emu::Placement placement;
  Emu::ImageCalls calls(placement);
  std::string error;
  ASSERT_TRUE(calls.Load(FRAMEDEC_EXE_PATH, 0x1000, 0, &error)) << error;
  Emu::CallOutcome out = calls.DecodeByteDelta({fli.data(), fli.size()}, {frame.data(), frame.size()}, 320);
  ASSERT_TRUE(out.returned) << out.error;
  EXPECT_EQ(out.strayWrite, Emu::Linear(placement.frameSegment, placement.frameOffset) + 646);
  ByteVec twinFrame = Background(646);
  EXPECT_EQ(DecodeByteDelta({fli.data(), fli.size()}, {twinFrame.data(), twinFrame.size()}, 320)
                .status,
            Status::kOutsideTarget);
}

// A DAC that also logs the short pauses: I index, P pause, D data.
class PauseLog final : public Dac {
 public:
  // The values are dropped, since the test compares the order of the calls.
  void WriteIndex(u8) override { log += 'I'; }
  void WriteData(u8) override { log += 'D'; }
  void Pause() override { log += 'P'; }
  std::string log;
};

// SetColourRange64 and SetColourZeroGrey pause before every component; the packet
// routines and SetColourRange256 send the three components back to back.
TEST(IoDelayTest, TwinPausesBeforeComponentsWhereTheSlowRoutinesDo) {
  const ByteVec two = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15};
  // One packet with skip 0 and 2 colours, the same six bytes as `two`, so packet and range logs
  // can be held against each other.
  const ByteVec packets = {0x01, 0x00, 0x00, 0x02, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15};
  PauseLog range64, range256, packets64, packets256, grey;
  SetColourRange64({two.data(), two.size()}, 0, 2, range64);
  SetColourRange256({two.data(), two.size()}, 0, 2, range256);
  SetPalettePackets64({packets.data(), packets.size()}, packets64);
  SetPalettePackets256({packets.data(), packets.size()}, packets256);
  SetColourZeroGrey(7, grey);
  // Three pauses per colour: the first falls between the index and the first component.
  EXPECT_EQ(range64.log, "IPDPDPDIPDPDPD");
  EXPECT_EQ(grey.log, "IPDPDPD");
  EXPECT_EQ(range256.log, "IDDDIDDD");
  EXPECT_EQ(packets64.log, "IDDDIDDD");
  EXPECT_EQ(packets256.log, "IDDDIDDD");
}

// In the image a pause is at least one instruction executed between a component's
// load and its port write: so at least 2 instructions run between two data writes of
// SetColourRange64, and at least 1 between those of SetColourZeroGrey, whose three
// components are the same byte.
TEST(IoDelayTest, ImageRunsADelayBeforeEachComponentOfTheSlowRoutines) {
  Emu::ImageCalls calls;
  std::string error;
  ASSERT_TRUE(calls.Load(FRAMEDEC_EXE_PATH, 0x1000, 0, &error)) << error;
  const ByteVec two = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15};
  struct Slow {
    Emu::CallOutcome out;
    uint64_t leastGap;
  } slow[] = {{calls.SetColourRange64({two.data(), two.size()}, 0, 2), 2},
              {calls.SetColourZeroGrey(7), 1}};
  for (const Slow& s : slow) {
    ASSERT_TRUE(s.out.returned) << s.out.error;
    ASSERT_EQ(s.out.ports.size(), s.out.portStamps.size());
    for (size_t i = 1; i < s.out.ports.size(); ++i) {
      if (s.out.ports[i].port != HostDac::kDataPort) continue;
      EXPECT_GE(s.out.portStamps[i] - s.out.portStamps[i - 1] - 1, s.leastGap)
          << "no delay before port write " << i;
    }
  }
}

}  // namespace
}  // namespace FrameDecoder::Testing
