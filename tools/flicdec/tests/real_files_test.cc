// Whole animations: the project's own (build/flic, written by flicenc) and, when they
// are there, the sample files of other writers (in the directory the setting FLIC_DIR
// names, cmake/outside.cmake). Every frame decodes, the ring frame gives back frame 1,
// and the routine image gives the twin's pictures frame by frame where the frame fits
// it. Damaged copies of the project's SCENE.FLI are refused with a message naming the
// damage.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "platform/host/whole_file.h"
#include "tools/flicdec/flic_file.h"
#include "tools/flicdec/image_decoder.h"
#include "tools/flicdec/player.h"
#include "tools/flicdec/tests/same_dac.h"

namespace flicdec {
namespace {

struct Sample {
  const char* name;
  u16 width, height;
  bool ours;  // made by the build; else a sample file that may be missing
};

void PrintTo(const Sample& s, std::ostream* os) { *os << s.name; }

std::string PathOf(const Sample& s) {
  const char* samples = std::getenv("FLIC_DIR");
  return std::string(s.ours ? FLIC_SCENE_DIR : samples ? samples : "") + "/" + s.name;
}

// Why a sample file cannot be read.
std::string Missing(const Sample& s) {
  const char* dir = std::getenv("FLIC_DIR");
  if (!dir || !*dir) return "no directory of extra animation files (FLIC_DIR is not set)";
  return std::string(s.name) + " is not in " + dir +
         " (FLIC_DIR, the directory of extra animation files)";
}

// The file's bytes; a missing sample file skips the test (GTEST_SKIP in the caller).
std::vector<u8> Load(const Sample& s) {
  std::vector<u8> bytes;
  std::string error;
  ReadWholeFile(PathOf(s), &bytes, &error);
  return bytes;
}

#define LOAD_OR_SKIP(bytes, sample)                                                   \
  std::vector<u8> bytes = Load(sample);                                               \
  if (bytes.empty() && !(sample).ours) GTEST_SKIP() << Missing(sample);               \
  ASSERT_FALSE(bytes.empty()) << "cannot read " << PathOf(sample)

const Sample kSceneFli{"SCENE.FLI", 320, 200, true};

class RealFileTest : public ::testing::TestWithParam<Sample> {};

TEST_P(RealFileTest, TwinDecodesEveryFrameAndTheRingFrameReturnsToTheFirst) {
  LOAD_OR_SKIP(file, GetParam());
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

// Files whose frames fit the image's segment behind the frame's offset of 3.
class FittingFileTest : public ::testing::TestWithParam<Sample> {};

TEST_P(FittingFileTest, ImageDecodesFrameByFrameAsTheTwinDoes) {
  LOAD_OR_SKIP(file, GetParam());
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

const Sample kFitting[] = {
    {"SCENE.FLI", 320, 200, true}, {"SCENE.FLC", 320, 204, true}, {"ODD.FLC", 99, 57, true},
    {"TALL.FLC", 2, 20000, true},  {"APACHE.FLI", 320, 200, false},
};
const Sample kLarger[] = {{"TEST.FLC", 320, 240, false}, {"COPY.FLC", 400, 280, false}};

std::string NameOf(const ::testing::TestParamInfo<Sample>& info) {
  std::string n = info.param.name;
  return n.substr(0, n.find('.')) + "_" + n.substr(n.find('.') + 1);
}

INSTANTIATE_TEST_SUITE_P(Files, RealFileTest, ::testing::ValuesIn(kFitting), NameOf);
INSTANTIATE_TEST_SUITE_P(Larger, RealFileTest, ::testing::ValuesIn(kLarger), NameOf);
INSTANTIATE_TEST_SUITE_P(Files, FittingFileTest, ::testing::ValuesIn(kFitting), NameOf);

// 320x240 in one BYTE_RUN frame of colour 5: one segment cannot hold it.
std::vector<u8> LargerThanASegment() {
  std::vector<u8> run;
  for (int y = 0; y < 240; ++y) run.insert(run.end(), {3, 127, 5, 127, 5, 66, 5});
  std::vector<u8> file(128, 0);
  auto put = [&](size_t at, unsigned value, int bytes) {
    for (int k = 0; k < bytes; ++k) file[at + k] = static_cast<u8>(value >> (8 * k));
  };
  put(4, 0xAF12, 2), put(6, 1, 2), put(8, 320, 2), put(10, 240, 2), put(12, 8, 2);
  put(80, 128, 4);
  size_t frame = file.size();
  file.resize(frame + 16 + 6);
  put(frame, static_cast<unsigned>(16 + 6 + run.size()), 4), put(frame + 4, 0xF1FA, 2);
  put(frame + 6, 1, 2), put(frame + 16, static_cast<unsigned>(6 + run.size()), 4);
  put(frame + 20, 15, 2);
  file.insert(file.end(), run.begin(), run.end());
  put(0, static_cast<unsigned>(file.size()), 4);
  return file;
}

TEST(RealFileImageTest, ImageRefusesAFrameLargerThanOneSegment) {
  std::vector<u8> file = LargerThanASegment();
  Flic flic;
  std::string error;
  ASSERT_TRUE(ParseFlic(file, &flic, &error)) << error;
  ImageDecoder image;
  ASSERT_TRUE(image.Load(FRAMEDEC_EXE_PATH, &error)) << error;
  Player player(flic, image);
  EXPECT_FALSE(player.Decode(0, &error));
  EXPECT_NE(error.find("segment"), std::string::npos) << error;
}

constexpr size_t kHalf = ~size_t{0};

// Damage done to a good file, and a word that the parser's message must contain.
struct Damage {
  const char* what;
  size_t truncateTo;          // 0 = keep the length, kHalf = half of it
  size_t at;                   // byte to overwrite, with `value` as a 32-bit word
  u32 value;
  const char* message;
};

void PrintTo(const Damage& d, std::ostream* os) { *os << d.what; }

class DamagedFileTest : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedFileTest, ParserNamesTheDamage) {
  LOAD_OR_SKIP(file, kSceneFli);
  const Damage& d = GetParam();
  if (d.truncateTo) file.resize(d.truncateTo == kHalf ? file.size() / 2 : d.truncateTo);
  if (d.at) std::memcpy(&file[d.at], &d.value, 4);
  Flic flic;
  std::string error;
  ASSERT_FALSE(ParseFlic(file, &flic, &error));
  EXPECT_NE(error.find(d.message), std::string::npos) << error;
}

// SCENE.FLI: first frame at 128, its first chunk at 144.
INSTANTIATE_TEST_SUITE_P(
    Scene, DamagedFileTest,
    ::testing::Values(Damage{"shorter_than_header", 100, 0, 0, "shorter than a FLIC header"},
                      Damage{"wrong_magic", 0, 4, 0x1234AF13, "not a FLI or FLC"},
                      Damage{"frame_past_end", 0, 128, 0x7FFFFFFF, "past the end of the file"},
                      Damage{"chunk_past_frame", 0, 144, 0x00FFFFFF, "does not fit its frame"},
                      Damage{"cut_in_the_middle", kHalf, 0, 0, "frame"}),
    [](const auto& info) { return std::string(info.param.what); });

// The lines-to-skip product is taken modulo 65536 as the image does, so the twin must
// decode frame 2 of SCENE.FLI alike when 1024 lines (1024 * 320 = 5 * 65536 bytes) are
// added to its skip; a line count far beyond the chunk's bytes stops it with a message.
TEST(DamagedChunkTest, TwinWrapsTheSkipAndStopsAtAChunkCutShort) {
  LOAD_OR_SKIP(file, kSceneFli);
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
