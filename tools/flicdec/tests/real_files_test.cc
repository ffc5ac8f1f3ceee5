// The three real animations: every frame decodes, the ring frame gives back frame 1, and
// the routine image gives the twin's pictures frame by frame where the frame fits it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "framedec/emu/image_calls.h"
#include "tools/flicdec/flic_file.h"
#include "tools/flicdec/image_decoder.h"
#include "tools/flicdec/player.h"
#include "tools/flicdec/tests/same_dac.h"

namespace flicdec {
namespace {

// The samples come from outside the repository: the directory the setting FLIC_DIR names.
const char* const kSamples[] = {"APACHE.FLI", "TEST.FLC", "COPY.FLC"};

std::string SamplePath(const char* name) {
  const char* dir = std::getenv("FLIC_DIR");
  return std::string(dir ? dir : "") + "/" + name;
}

// Why the samples cannot be read, or "" when they can.
std::string SamplesMissing() {
  const char* dir = std::getenv("FLIC_DIR");
  if (!dir || !*dir) return "no directory of extra animation files (FLIC_DIR is not set)";
  for (const char* name : kSamples) {
    std::FILE* f = std::fopen(SamplePath(name).c_str(), "rb");
    if (!f) {
      return std::string(name) + " is not in " + dir +
             " (FLIC_DIR, the directory of extra animation files)";
    }
    std::fclose(f);
  }
  return "";
}

// Every test here works on the samples and is skipped, with the reason, without them.
class SampleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string missing = SamplesMissing();
    if (!missing.empty()) GTEST_SKIP() << missing;
  }
};

std::vector<u8> Load(const char* name) {
  std::string path = SamplePath(name);
  std::vector<u8> bytes = framedec::emu::ReadFile(path.c_str());
  EXPECT_FALSE(bytes.empty()) << "cannot read " << path;
  return bytes;
}

struct Sample {
  const char* name;
  u16 width, height;
};

void PrintTo(const Sample& s, std::ostream* os) { *os << s.name; }

class RealFileTest : public SampleTest, public ::testing::WithParamInterface<Sample> {};

TEST_P(RealFileTest, TwinDecodesEveryFrameAndTheRingFrameReturnsToTheFirst) {
  std::vector<u8> file = Load(GetParam().name);
  Flic flic;
  std::string error;
  ASSERT_TRUE(ParseFlic(file, &flic, &error)) << error;
  EXPECT_EQ(flic.width, GetParam().width);
  EXPECT_EQ(flic.height, GetParam().height);
  ASSERT_EQ(flic.frames.size(), flic.frameCount + 1u) << "no ring frame";

  auto twin = MakeTwinDecoder();
  Player player(flic, *twin);
  ASSERT_TRUE(player.Decode(0, &error)) << error;
  std::vector<u8> first = player.Pixels();
  std::vector<u8> firstRgb = player.Rgb();
  bool moved = false;  // some frame must differ from the first, or nothing was decoded
  for (size_t i = 1; i < flic.frames.size(); ++i) {
    ASSERT_TRUE(player.Decode(i, &error)) << error;
    moved = moved || player.Pixels() != first;
  }
  EXPECT_TRUE(moved) << "no frame differs from the first";
  EXPECT_EQ(player.Pixels(), first);
  EXPECT_EQ(player.Rgb(), firstRgb);
}

INSTANTIATE_TEST_SUITE_P(Samples, RealFileTest,
                         ::testing::Values(Sample{"APACHE.FLI", 320, 200},
                                           Sample{"TEST.FLC", 320, 240},
                                           Sample{"COPY.FLC", 400, 280}),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           return n.substr(0, n.find('.'));
                         });

class RealFileImageTest : public SampleTest {};

TEST_F(RealFileImageTest, ImageDecodesApacheFrameByFrameAsTheTwinDoes) {
  std::vector<u8> file = Load("APACHE.FLI");
  Flic flic;
  std::string error;
  ASSERT_TRUE(ParseFlic(file, &flic, &error)) << error;
  ImageDecoder image;
  ASSERT_TRUE(image.Load(FRAMEDEC_EXE_PATH, &error)) << error;
  auto twin = MakeTwinDecoder();
  Player byImage(flic, image), byTwin(flic, *twin);
  for (size_t i = 0; i < flic.frames.size(); ++i) {
    ASSERT_TRUE(byImage.Decode(i, &error)) << error;
    ASSERT_TRUE(byTwin.Decode(i, &error)) << error;
    ASSERT_EQ(byImage.Pixels(), byTwin.Pixels()) << "frame " << i + 1;
    ASSERT_TRUE(SameDac(byImage.Dac(), byTwin.Dac())) << "palette after frame " << i + 1;
  }
  Player replay(flic, *twin);
  ASSERT_TRUE(replay.Decode(0, &error));
  EXPECT_EQ(byImage.Pixels(), replay.Pixels()) << "ring frame does not return to frame 1";
}

TEST_F(RealFileImageTest, ImageRefusesAFrameLargerThanOneSegment) {
  std::vector<u8> file = Load("TEST.FLC");
  Flic flic;
  std::string error;
  ASSERT_TRUE(ParseFlic(file, &flic, &error)) << error;
  ImageDecoder image;
  ASSERT_TRUE(image.Load(FRAMEDEC_EXE_PATH, &error)) << error;
  Player player(flic, image);
  EXPECT_FALSE(player.Decode(0, &error));
  EXPECT_NE(error.find("segment"), std::string::npos) << error;
}

// Damage done to a good file, and a word that the parser's message must contain.
struct Damage {
  const char* what;
  size_t truncateTo;          // 0 = keep the length
  size_t at;                   // byte to overwrite, with `value` as a 32-bit word
  u32 value;
  const char* message;
};

void PrintTo(const Damage& d, std::ostream* os) { *os << d.what; }

class DamagedFileTest : public SampleTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedFileTest, ParserNamesTheDamage) {
  std::vector<u8> file = Load("APACHE.FLI");
  const Damage& d = GetParam();
  if (d.truncateTo) file.resize(d.truncateTo);
  if (d.at) std::memcpy(&file[d.at], &d.value, 4);
  Flic flic;
  std::string error;
  ASSERT_FALSE(ParseFlic(file, &flic, &error));
  EXPECT_NE(error.find(d.message), std::string::npos) << error;
}

// APACHE.FLI: first frame at 128, its first chunk at 144.
INSTANTIATE_TEST_SUITE_P(
    Apache, DamagedFileTest,
    ::testing::Values(Damage{"shorter_than_header", 100, 0, 0, "shorter than a FLIC header"},
                      Damage{"wrong_magic", 0, 4, 0x1234AF13, "not a FLI or FLC"},
                      Damage{"frame_past_end", 0, 128, 0x7FFFFFFF, "past the end of the file"},
                      Damage{"chunk_past_frame", 0, 144, 0x00FFFFFF, "does not fit its frame"},
                      Damage{"cut_in_the_middle", 300000, 0, 0, "frame"}),
    [](const auto& info) { return std::string(info.param.what); });

// The lines-to-skip product is taken modulo 65536 as the image does, so the twin must
// decode frame 2 of APACHE.FLI alike when 1024 lines (1024 * 320 = 5 * 65536 bytes) are
// added to its skip; a line count far beyond the chunk's bytes stops it with a message.
class DamagedChunkTest : public SampleTest {};

TEST_F(DamagedChunkTest, TwinWrapsTheSkipAndStopsAtAChunkCutShort) {
  std::vector<u8> file = Load("APACHE.FLI");
  Flic flic;
  std::string error;
  ASSERT_TRUE(ParseFlic(file, &flic, &error)) << error;
  ASSERT_EQ(flic.width, 320);
  auto twin = MakeTwinDecoder();
  Player asStored(flic, *twin);
  ASSERT_TRUE(asStored.Decode(0, &error)) << error;
  ASSERT_TRUE(asStored.Decode(1, &error)) << error;

  const Chunk* delta = nullptr;
  for (const Chunk& c : flic.frames[1].chunks) {
    if (c.kind == kByteDelta) delta = &c;
  }
  ASSERT_NE(delta, nullptr);
  u8* data = const_cast<u8*>(delta->data);
  unsigned skip = data[0] | data[1] << 8;
  data[0] = static_cast<u8>(skip + 1024);
  data[1] = static_cast<u8>((skip + 1024) >> 8);
  Player wrapped(flic, *twin);
  ASSERT_TRUE(wrapped.Decode(0, &error)) << error;
  ASSERT_TRUE(wrapped.Decode(1, &error)) << error;
  EXPECT_EQ(wrapped.Pixels(), asStored.Pixels());

  data[2] = data[3] = 0xFF;
  EXPECT_FALSE(wrapped.Decode(1, &error));
  EXPECT_NE(error.find("frame 2"), std::string::npos) << error;
  EXPECT_NE(error.find("chunk ends"), std::string::npos) << error;
}

}  // namespace
}  // namespace flicdec
