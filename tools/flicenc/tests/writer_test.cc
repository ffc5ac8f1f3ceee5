// The writer's files played back: random and drawn pictures -> file -> flicdec's
// player over the twin and over the routine image -> the same pictures and palettes,
// frame by frame, and the ring frame back to the first; and the same files through a
// reader that keeps the lines of a frame apart (line_reader.h), which takes no packet
// that runs over the end of its line. Then what the writer refuses, and the chunks it
// picks where one kind is clearly the smallest.
#include <gtest/gtest.h>

#include <set>

#include "framedec/emu/image_calls.h"
#include "testsupport/random_source.h"
#include "tools/flicdec/flic_file.h"
#include "tools/flicdec/image_decoder.h"
#include "tools/flicdec/player.h"
#include "tools/flicenc/flic_writer.h"
#include "tools/flicenc/scenes.h"
#include "tools/flicenc/tests/line_reader.h"

namespace flicenc {
namespace {

using FlicFormat::kBlack;
using FlicFormat::kByteDelta;
using FlicFormat::kByteRun;
using FlicFormat::kCopy;
using FlicFormat::kWordDelta;

// The picture as the DAC shows it: every entry's components divided by 4.
bool ShowsPalette(const FrameDecoder::HostDac& dac, const Picture& p) {
  for (unsigned i = 0; i < 256; ++i) {
    for (unsigned k = 0; k < 3; ++k) {
      if (dac.Entry(static_cast<u8>(i))[k] != p.palette[3 * i + k] >> 2) return false;
    }
  }
  return true;
}

// Reads `file` with the reader that keeps lines apart and compares every frame with
// its picture.
void ExpectReadsBackLineByLine(const std::vector<u8>& file, const Settings& s,
                               const std::vector<Picture>& pictures) {
  linereader::Flic flic;
  std::string error;
  ASSERT_TRUE(linereader::Read(file, &flic, &error)) << error;
  ASSERT_EQ(flic.width, s.width);
  ASSERT_EQ(flic.height, s.height);
  ASSERT_EQ(flic.frames.size(), pictures.size() + 1) << "no ring frame";
  for (size_t i = 0; i < flic.frames.size(); ++i) {
    const Picture& want = pictures[i % pictures.size()];
    ASSERT_EQ(flic.frames[i].pixels, want.pixels) << "line reader, frame " << i + 1;
    for (unsigned k = 0; k < 768; ++k) {
      ASSERT_EQ(flic.frames[i].dac[k], want.palette[k] >> 2)
          << "line reader, palette byte " << k << " of frame " << i + 1;
    }
  }
}

// Plays `file` by the twin and (where the frame fits its segment behind offset 3) the
// routine image, and compares every frame with its picture; then reads it line by line.
void ExpectPlaysBack(const std::vector<u8>& file, const Settings& s,
                     const std::vector<Picture>& pictures) {
  ExpectReadsBackLineByLine(file, s, pictures);
  const bool imageToo = size_t{s.width} * s.height + 3 <= 0x10000;
  flicdec::Flic flic;
  std::string error;
  ASSERT_TRUE(flicdec::ParseFlic(file, &flic, &error)) << error;
  ASSERT_EQ(flic.flc, s.format == Format::kFlc);
  ASSERT_EQ(flic.width, s.width);
  ASSERT_EQ(flic.height, s.height);
  ASSERT_EQ(flic.frameCount, pictures.size());
  ASSERT_EQ(flic.frames.size(), pictures.size() + 1) << "no ring frame";
  flicdec::ImageDecoder image;
  ASSERT_TRUE(image.Load(FRAMEDEC_EXE_PATH, &error)) << error;
  auto twin = flicdec::MakeTwinDecoder();
  flicdec::Player byTwin(flic, *twin), byImage(flic, image);
  for (size_t i = 0; i < flic.frames.size(); ++i) {
    const Picture& want = pictures[i % pictures.size()];
    ASSERT_TRUE(byTwin.Decode(i, &error)) << "frame " << i + 1 << ": " << error;
    ASSERT_EQ(byTwin.Pixels(), want.pixels) << "twin, frame " << i + 1;
    ASSERT_TRUE(ShowsPalette(byTwin.Dac(), want)) << "twin, palette of frame " << i + 1;
    if (!imageToo) continue;
    ASSERT_TRUE(byImage.Decode(i, &error)) << "frame " << i + 1 << ": " << error;
    ASSERT_EQ(byImage.Pixels(), want.pixels) << "image, frame " << i + 1;
    ASSERT_TRUE(ShowsPalette(byImage.Dac(), want)) << "image, palette of frame " << i + 1;
  }
}

using Random = RandomSource;

// The next picture from `p`: one of several kinds of change, so that every chunk kind
// and every packet kind comes up.
Picture Next(Random& r, const Picture& p, u16 width, u16 height) {
  Picture n = p;
  size_t size = n.pixels.size();
  switch (r.Below(9)) {
    case 0: break;  // nothing changes
    case 1: n.pixels.assign(size, 0); break;
    case 2:
      for (u8& v : n.pixels) v = r.Byte();
      break;
    case 3: {  // flat bands over the whole width
      u8 v = r.Byte();
      for (size_t i = 0; i < size; ++i) {
        if (i % width == 0 && r.Below(4) == 0) v = r.Byte();
        n.pixels[i] = v;
      }
      break;
    }
    case 4: {  // only the last line, or only the last pixel
      size_t from = r.Below(2) ? size - width : size - 1;
      for (size_t i = from; i < size; ++i) n.pixels[i] = r.Byte();
      break;
    }
    default: {  // boxes of runs and checkers, scattered pixels
      for (unsigned k = r.Below(4); k > 0; --k) {
        unsigned x0 = r.Below(width), y0 = r.Below(height);
        unsigned w = 1 + r.Below(width - x0), h = 1 + r.Below(height - y0);
        u8 a = r.Byte(), b = r.Below(2) ? a : r.Byte();
        for (unsigned y = y0; y < y0 + h; ++y) {
          for (unsigned x = x0; x < x0 + w; ++x) n.pixels[y * width + x] = (x + y) & 1 ? a : b;
        }
      }
      for (unsigned k = r.Below(20); k > 0; --k) n.pixels[r.Below(static_cast<unsigned>(size))] = r.Byte();
      break;
    }
  }
  switch (r.Below(4)) {
    case 0: break;
    case 1:  // a range that may wrap past entry 255
      for (unsigned k = 0, first = r.Below(256), count = 1 + r.Below(40); k < count; ++k) {
        unsigned e = (first + k) % 256;
        for (unsigned c = 0; c < 3; ++c) n.palette[3 * e + c] = r.Byte();
      }
      break;
    case 2:  // scattered entries
      for (unsigned k = r.Below(30); k > 0; --k) n.palette[r.Below(768)] = r.Byte();
      break;
    case 3: {  // a change below the DAC's 6 bits only
      unsigned e = r.Below(768);
      n.palette[e] = static_cast<u8>(n.palette[e] ^ 1);
      break;
    }
  }
  return n;
}

std::vector<Picture> RandomPictures(Random& r, u16 width, u16 height, unsigned count) {
  std::vector<Picture> pictures(1);
  pictures[0].pixels.resize(size_t{width} * height);
  for (u8& v : pictures[0].pixels) v = r.Below(3) ? 7 : r.Byte();
  for (u8& c : pictures[0].palette) c = r.Byte();
  while (pictures.size() < count) pictures.push_back(Next(r, pictures.back(), width, height));
  return pictures;
}

TEST(WriterRoundTrip, RandomFlcFramesPlayBackAsGiven) {
  std::set<u16> kinds;
  for (u32 seed = 0; seed < 40; ++seed) {
    Random r(seed);
    u16 width = static_cast<u16>(1 + r.Below(seed % 3 == 0 ? 400 : 64));
    u16 height = static_cast<u16>(1 + r.Below(std::min(80u, 65536u / width)));
    if (seed == 1) width = 256, height = 256;  // a whole segment
    if (seed == 2) width = 1, height = 300;
    Settings s{Format::kFlc, width, height, 40};
    std::vector<Picture> pictures = RandomPictures(r, width, height, 2 + r.Below(10));
    std::vector<u8> file;
    std::vector<FrameReport> report;
    std::string error;
    SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(width) + "x" +
                 std::to_string(height));
    ASSERT_TRUE(WriteFlic(s, pictures, &file, &report, &error)) << error;
    for (const FrameReport& f : report) kinds.insert(f.pixelKind);
    ExpectPlaysBack(file, s, pictures);
  }
  for (u16 kind : {u16{0}, u16{kBlack}, u16{kByteRun}, u16{kCopy}, u16{kWordDelta}}) {
    EXPECT_TRUE(kinds.count(kind)) << "no frame was written as chunk kind " << kind;
  }
}

// Odd widths, where a DELTA_FLC word at the end of a line could reach into the next:
// scattered changes and noise, every file read back line by line and played.
TEST(WriterRoundTrip, OddWidthsKeepEveryPacketInItsLine) {
  struct Size {
    u16 width, height;
    unsigned files;
  } sizes[] = {{1, 9, 4}, {1, 50, 20}, {3, 5, 6}, {5, 7, 6}, {33, 21, 6}, {257, 3, 6}, {319, 199, 1}};
  std::set<u16> kinds;
  for (const Size& z : sizes) {
    for (u32 seed = 0; seed < z.files; ++seed) {
      Random r(1000 + seed * 7 + z.width);
      Settings s{Format::kFlc, z.width, z.height, 40};
      std::vector<Picture> pictures = RandomPictures(r, z.width, z.height, 8);
      if (seed % 2 == 1) {  // a few scattered pixels change each frame, last ones too
        for (size_t i = 1; i < pictures.size(); ++i) {
          pictures[i] = pictures[i - 1];
          size_t size = pictures[i].pixels.size();
          for (unsigned k = 1 + r.Below(static_cast<unsigned>(size / 8 + 1)); k > 0; --k) {
            pictures[i].pixels[r.Below(2) ? r.Below(static_cast<unsigned>(size))
                                          : (r.Below(z.height) + 1) * z.width - 1] = r.Byte();
          }
        }
      }
      std::vector<u8> file;
      std::vector<FrameReport> report;
      std::string error;
      SCOPED_TRACE(std::to_string(z.width) + "x" + std::to_string(z.height) + ", file " +
                   std::to_string(seed));
      ASSERT_TRUE(WriteFlic(s, pictures, &file, &report, &error)) << error;
      for (const FrameReport& f : report) kinds.insert(f.pixelKind);
      ExpectPlaysBack(file, s, pictures);
    }
  }
  EXPECT_TRUE(kinds.count(kWordDelta)) << "no odd-width frame was written as DELTA_FLC";
}

TEST(WriterRoundTrip, RandomFliFramesPlayBackAsGiven) {
  std::set<u16> kinds;
  for (u32 seed = 100; seed < 112; ++seed) {
    Random r(seed);
    Settings s{Format::kFli, 320, 200, 70};
    std::vector<Picture> pictures = RandomPictures(r, 320, 200, 6);
    std::vector<u8> file;
    std::vector<FrameReport> report;
    std::string error;
    SCOPED_TRACE("seed " + std::to_string(seed));
    ASSERT_TRUE(WriteFlic(s, pictures, &file, &report, &error)) << error;
    for (const FrameReport& f : report) kinds.insert(f.pixelKind);
    ExpectPlaysBack(file, s, pictures);
  }
  EXPECT_TRUE(kinds.count(kByteDelta));
  EXPECT_TRUE(kinds.count(kByteRun));
}

TEST(WriterRoundTrip, TheScenesPlayBackAsDrawn) {
  for (const Scene& scene : Scenes()) {
    std::vector<u8> file;
    std::string error;
    SCOPED_TRACE(scene.file);
    ASSERT_TRUE(WriteFlic(scene.settings, scene.pictures, &file, nullptr, &error)) << error;
    ExpectPlaysBack(file, scene.settings, scene.pictures);
  }
}

// One picture of `width` x `height` in colour `v`.
std::vector<Picture> Flat(u16 width, u16 height, u8 v, unsigned count = 1) {
  Picture p;
  p.pixels.assign(size_t{width} * height, v);
  return std::vector<Picture>(count, p);
}

TEST(WriterRefuses, WhatTheFormatOrTheDecoderCannotHold) {
  struct Refusal {
    const char* what;
    Settings settings;
    std::vector<Picture> pictures;
    const char* message;
  };
  std::vector<Picture> mixed = Flat(4, 4, 1);
  mixed.push_back(Flat(4, 5, 1)[0]);
  const Refusal cases[] = {
      {"fli_not_320x200", {Format::kFli, 320, 240, 70}, Flat(320, 240, 1), "320x200"},
      {"beyond_one_segment", {Format::kFlc, 257, 256, 70}, Flat(257, 256, 1), "one segment"},
      {"no_pictures", {Format::kFlc, 4, 4, 70}, {}, "1 to 65535 frames"},
      {"zero_size", {Format::kFlc, 0, 4, 70}, Flat(0, 4, 1), "one segment"},
      {"picture_of_another_size", {Format::kFlc, 4, 4, 70}, mixed, "picture 2 is not 4x4"},
  };
  for (const Refusal& c : cases) {
    std::vector<u8> file{1, 2, 3};
    std::string error;
    EXPECT_FALSE(WriteFlic(c.settings, c.pictures, &file, nullptr, &error)) << c.what;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    EXPECT_TRUE(file.empty()) << c.what;
  }
}

// Where one chunk is clearly the smallest, the writer takes it; every frame stays
// smaller than the frame's pixels as a COPY chunk unless it is noise.
TEST(WriterChoosesTheSmallestChunk, ForEachKindOfChange) {
  Picture first = Flat(64, 40, 9)[0];
  Picture noise = first, spot = first, black = first, same = first;
  Random r(5);
  for (u8& v : noise.pixels) v = r.Byte();
  spot.pixels[64 * 20 + 30] = 1;
  black.pixels.assign(black.pixels.size(), 0);
  struct Choice {
    const char* what;
    std::vector<Picture> pictures;
    size_t frame;
    u16 kind;
  } cases[] = {
      {"flat_first_frame", {first}, 0, kByteRun},
      {"noise_first_frame", {noise}, 0, kCopy},
      {"black_first_frame", {black}, 0, kBlack},
      {"one_pixel_changes", {first, spot}, 1, kWordDelta},
      {"nothing_changes", {first, same}, 1, 0},
      {"to_black", {noise, black}, 1, kBlack},
      {"noise_to_flat", {noise, first}, 1, kByteRun},
  };
  for (const Choice& c : cases) {
    std::vector<u8> file;
    std::vector<FrameReport> report;
    std::string error;
    ASSERT_TRUE(WriteFlic({Format::kFlc, 64, 40, 70}, c.pictures, &file, &report, &error))
        << c.what << ": " << error;
    EXPECT_EQ(report[c.frame].pixelKind, c.kind) << c.what;
  }
}

}  // namespace
}  // namespace flicenc
