// A packet that writes outside the frame stops the twin and the routine image alike,
// whatever byte it writes, and a packet that stays inside (or wraps back into the frame
// within its segment) is decoded by both to the same pixels.
#include <gtest/gtest.h>

#include <vector>

#include "tools/flicdec/image_decoder.h"
#include "tools/flicdec/player.h"

namespace flicdec {
namespace {

constexpr int kV = -1;  // stands for the pixel value under test in a chunk

struct Case {
  const char* name;
  u16 kind;
  u16 width, height;
  std::vector<int> chunk;
  bool outside;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::vector<u8> Bytes(const std::vector<int>& chunk, u8 value) {
  std::vector<u8> bytes;
  for (int b : chunk) bytes.push_back(b == kV ? value : static_cast<u8>(b));
  return bytes;
}

class OutsideFrameTest : public ::testing::TestWithParam<Case> {};

TEST_P(OutsideFrameTest, TwinAndImageAgreeForEveryPixelValue) {
  const Case& c = GetParam();
  ImageDecoder image;
  std::string error;
  ASSERT_TRUE(image.Load(FRAMEDEC_EXE_PATH, &error)) << error;
  auto twin = MakeTwinDecoder();
  const size_t size = size_t{c.width} * c.height;
  for (int v = 0; v < 256; ++v) {
    SCOPED_TRACE("pixel value " + std::to_string(v));
    std::vector<u8> bytes = Bytes(c.chunk, static_cast<u8>(v));
    Chunk chunk{c.kind, bytes.data(), bytes.size()};
    const std::vector<u8> before(size, static_cast<u8>(v ^ 0x80));
    std::vector<u8> byTwin = before, byImage = before;
    std::string twinError, imageError;
    bool twinOk = twin->Pixels(chunk, {byTwin.data(), size}, c.width, c.height, &twinError);
    bool imageOk =
        image.Pixels(chunk, {byImage.data(), size}, c.width, c.height, &imageError);
    if (c.outside) {
      EXPECT_FALSE(twinOk);
      EXPECT_NE(twinError.find("packet writes outside the frame"), std::string::npos)
          << twinError;
      EXPECT_FALSE(imageOk);
      EXPECT_NE(imageError.find("packet writes outside the frame"), std::string::npos)
          << imageError;
    } else {
      EXPECT_TRUE(twinOk) << twinError;
      EXPECT_TRUE(imageOk) << imageError;
      EXPECT_EQ(byImage, byTwin);
      EXPECT_NE(byTwin, before) << "nothing written";
    }
    if (HasFailure()) return;
  }
}

// 320 x 200 frames hold 64000 bytes: positions 64000 to 65535 of the segment lie
// outside, positions from 65536 on wrap to the frame's start.
INSTANTIATE_TEST_SUITE_P(
    Packets, OutsideFrameTest,
    ::testing::Values(
        // DELTA_FLI: lines to skip, line count 1, one line of packets (skip, size, ...)
        Case{"byte_delta_first_byte_behind", kByteDelta, 320, 200,
             {200, 0, 1, 0, 1, 0, 0xFF, kV}, true},
        Case{"byte_delta_last_byte_of_segment", kByteDelta, 320, 200,
             {204, 0, 1, 0, 1, 255, 0xFF, kV}, true},
        Case{"byte_delta_three_before_wrap", kByteDelta, 320, 200,
             {204, 0, 1, 0, 1, 253, 0xFF, kV}, true},
        Case{"byte_delta_copy_across_the_end", kByteDelta, 320, 200,
             {199, 0, 1, 0, 2, 255, 0, 64, 2, kV, kV}, true},
        Case{"byte_delta_last_frame_byte", kByteDelta, 320, 200,
             {199, 0, 1, 0, 2, 255, 0, 64, 0xFF, kV}, false},
        Case{"byte_delta_wraps_into_the_frame", kByteDelta, 320, 200,
             {205, 0, 1, 0, 1, 0, 0xFF, kV}, false},
        // BYTE_RUN over 16 x 4: three empty lines, then runs on line 3
        Case{"byte_run_runs_on_past_the_frame", kByteRun, 16, 4,
             {0, 0, 0, 2, 0x10, kV, 0x01, kV}, true},
        Case{"byte_run_literal_past_the_frame", kByteRun, 16, 4,
             {0, 0, 0, 2, 0x0F, kV, 0xFE, kV, kV}, true},
        Case{"byte_run_fills_the_last_line", kByteRun, 16, 4,
             {0, 0, 0, 1, 0x10, kV}, false},
        // DELTA_FLC over 16 x 4: line count 1, skip of 3 lines, one packet of one word
        Case{"word_delta_word_behind", kWordDelta, 16, 4,
             {1, 0, 0xFD, 0xFF, 1, 0, 16, 1, kV, kV}, true},
        Case{"word_delta_word_half_behind", kWordDelta, 16, 4,
             {1, 0, 0xFD, 0xFF, 1, 0, 15, 0xFF, kV, kV}, true},
        Case{"word_delta_last_word", kWordDelta, 16, 4,
             {1, 0, 0xFD, 0xFF, 1, 0, 14, 1, kV, kV}, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace flicdec
