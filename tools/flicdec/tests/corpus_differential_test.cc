// The kept fuzz corpus through the routine image and through the twin, frame by frame:
// where the twin decodes a frame the image gives the same pixels and colours, and where
// the twin stops (a chunk cut short, a packet outside the frame) the image stops too.
// Inputs whose frames do not fit one segment, which the image cannot take, are left out.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "platform/host/whole_file.h"
#include "tools/flicdec/flic_file.h"
#include "tools/flicdec/image_decoder.h"
#include "tools/flicdec/player.h"
#include "tools/flicdec/tests/same_dac.h"

namespace flicdec {
namespace {

constexpr size_t kFuzzHead = 3;  // mode and column count in front of each file

TEST(CorpusDifferentialTest, ImageDecodesAndStopsWhereTheTwinDoes) {
  ImageDecoder image;
  std::string error;
  ASSERT_TRUE(image.Load(FRAMEDEC_EXE_PATH, &error)) << error;
  auto twin = MakeTwinDecoder();
  size_t played = 0, stopped = 0;
  for (const auto& entry : std::filesystem::directory_iterator(FLICDEC_FUZZ_CORPUS)) {
    std::vector<u8> input;
    ASSERT_TRUE(ReadWholeFile(entry.path().string(), &input, &error)) << error;
    if (input.size() < kFuzzHead) continue;
    std::vector<u8> file(input.begin() + kFuzzHead, input.end());
    Flic flic;
    if (!ParseFlic(file, &flic, &error)) continue;
    if (size_t{flic.width} * flic.height > 0xFFF0) continue;
    SCOPED_TRACE(entry.path().filename().string());
    Player byImage(flic, image), byTwin(flic, *twin);
    for (size_t i = 0; i < flic.frames.size(); ++i) {
      std::string twinError, imageError;
      bool twinOk = byTwin.Decode(i, &twinError);
      bool imageOk = byImage.Decode(i, &imageError);
      ASSERT_EQ(imageOk, twinOk) << "frame " << i + 1 << ": twin: " << twinError
                                 << "; image: " << imageError;
      if (!twinOk) {
        ++stopped;
        break;
      }
      ASSERT_EQ(byImage.Pixels(), byTwin.Pixels()) << "frame " << i + 1;
      ASSERT_TRUE(SameDac(byImage.Dac(), byTwin.Dac())) << "colours after frame " << i + 1;
    }
    ++played;
  }
  std::printf("%zu inputs played, %zu of them stopped\n", played, stopped);
  // The corpus must reach both ends, or this compares nothing.
  EXPECT_GT(played - stopped, 0u) << "no input decoded to its end";
  EXPECT_GT(stopped, 0u) << "no input stopped";
}

}  // namespace
}  // namespace flicdec
