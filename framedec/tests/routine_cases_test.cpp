// Every case of cases.cpp through the twin and through the image at several places in
// memory: the same frame bytes, palette bytes and port writes, and the bytes read.
#include <gtest/gtest.h>

#include "cases.h"
#include "framedec/emu/image_calls.h"
#include "framedec/framedec.h"

namespace framedec {
// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of PortWrite. The braces turn the value into an int, so it prints as a number and not as a
// character: port 0x3C9 with value 63 reads 3c9:3f.
void PrintTo(const PortWrite& w, std::ostream* os) {
  *os << std::hex << w.port << ":" << int{w.value};
}
}  // namespace framedec

namespace framedec::testing {
namespace {

// With image false the twin runs and the segment, offset and placement have no effect on the
// result.
struct Engine {
  const char* name;
  bool image;
  uint16_t image_segment, image_offset;
  emu::Placement placement;
};

// Each name ends up in a test name, so it may hold only letters, digits and underscores and must
// stay unique. The last load offset, 0xFC01, leaves 0x10000 - 0xFC01 = 1023 bytes before the end
// of its segment.
const Engine kEngines[] = {
    {"twin", false, 0, 0, {}},
    {"image_at_1000_0000", true, 0x1000, 0x0000, {0x0000, 0x2000, 0x0000, 0x6000, 0x0000}},
    {"image_at_2345_0001", true, 0x2345, 0x0001, {0x1231, 0x3001, 0x0003, 0x5003, 0x0101}},
    {"image_at_0ffd_fc01", true, 0x0FFD, 0xFC01, {0x7FF7, 0x4FFF, 0x000F, 0x6FFF, 0x8FFF}},
};

void PrintTo(const Engine& e, std::ostream* os) { *os << e.name; }

// Fields that a run does not fill keep their defaults: ports stays empty for pixel cases and
// consumed stays 0 for the image.
struct Outcome {
  ByteVec frame;
  std::vector<PortWrite> ports;
  size_t consumed = 0;  // twin only
};


// Built anew for each case, so every image call starts from a fresh load. Callers must test
// loaded_ before calling, because the constructor can only record a failure.
class ImageEngine {
 public:
  explicit ImageEngine(const Engine& e) : calls_(e.placement) {
    std::string error;
    loaded_ = calls_.Load(FRAMEDEC_EXE_PATH, e.image_segment, e.image_offset, &error);
    // EXPECT and not ASSERT, whose bare return is not allowed in a constructor.
    EXPECT_TRUE(loaded_) << error;
  }

  // Checks what every call promises its caller, then returns the call's effects.
  void Check(const emu::CallOutcome& out, Routine routine) {
    // Without a return the register values below mean nothing, so the checks stop here. ASSERT
    // leaves only Check itself; the caller still goes on to hand back its Outcome.
    ASSERT_TRUE(out.returned) << out.error;
    EXPECT_EQ(out.sp_after, out.sp_before) << "arguments not removed exactly";
    EXPECT_EQ(out.ds_after, out.ds_before) << "DS not preserved";
    EXPECT_TRUE(out.caller_stack_kept) << "caller's stack changed";
    if (routine != kZeroGrey) EXPECT_FALSE(out.direction_after) << "DF left set";
  }

  emu::ImageCalls calls_;
  bool loaded_ = false;
};

// The frame starts as the same background that the test builds its expectation on, so a stray
// write shows up as well as a missing one.
Outcome RunPixels(const Engine& engine, const PixelCase& c) {
  Outcome out;
  out.frame = Background(c.frame_size);
  Bytes chunk{c.chunk.data(), c.chunk.size()};
  Frame frame{out.frame.data(), out.frame.size()};
  if (!engine.image) {
    // Any routine other than the two named falls through to the word delta. Only the byte run
    // takes a line count.
    Result r = c.routine == kByteDelta ? DecodeByteDelta(chunk, frame, c.stride)
               : c.routine == kByteRun ? DecodeByteRun(chunk, frame, c.stride, c.lines)
                                       : DecodeWordDelta(chunk, frame, c.stride);
    EXPECT_EQ(r.status, Status::kOk) << StatusText(r.status);
    out.consumed = r.consumed;
    return out;
  }
  ImageEngine image(engine);
  if (!image.loaded_) return out;
  emu::CallOutcome call = c.routine == kByteDelta ? image.calls_.DecodeByteDelta(chunk, frame, c.stride)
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
    // The range and zero-grey routines report no length, so the whole chunk counts as consumed: a
    // 48-byte chunk gives 48, and the case has to expect that.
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
    // Copies only the entries written, before the local log goes out of scope.
    out.ports.assign(log, log + dac.Writes());
    out.consumed = r.consumed;
    return out;
  }
  ImageEngine image(engine);
  if (!image.loaded_) return out;
  emu::CallOutcome call;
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
  ByteVec want = Expected(Background(c.frame_size), c.writes);
  // A size mismatch must end the test here, since the loop indexes both vectors by the expected
  // size.
  ASSERT_EQ(out.frame.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    ASSERT_EQ(out.frame[i], want[i]) << "first difference at frame byte " << i;
  }
  if (!engine.image) EXPECT_EQ(out.consumed, c.consumed);
}

TEST_P(ColourCaseTest, SendsOrStoresExactlyThePacketsColours) {
  const auto& [c, engine] = GetParam();
  Outcome out = RunColours(engine, c);
  EXPECT_EQ(out.frame, Expected(Background(kPaletteBytes), c.writes));
  // Vector equality makes the order and the number of port writes count, not just their values.
  EXPECT_EQ(out.ports, c.ports);
  if (!engine.image) EXPECT_EQ(out.consumed, c.consumed);
}

// Works for both suites because each parameter is a tuple of case and engine. A case named abc on
// the first engine becomes abc_twin.
template <typename Param>
std::string CaseName(const ::testing::TestParamInfo<Param>& info) {
  return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

// Combine pairs each case with each of the four engines, so ten cases would give forty tests.
INSTANTIATE_TEST_SUITE_P(All, PixelCaseTest,
                         ::testing::Combine(::testing::ValuesIn(PixelCases()),
                                            ::testing::ValuesIn(kEngines)),
                         CaseName<PixelCaseTest::ParamType>);
INSTANTIATE_TEST_SUITE_P(All, ColourCaseTest,
                         ::testing::Combine(::testing::ValuesIn(ColourCases()),
                                            ::testing::ValuesIn(kEngines)),
                         CaseName<ColourCaseTest::ParamType>);

}  // namespace
}  // namespace framedec::testing
