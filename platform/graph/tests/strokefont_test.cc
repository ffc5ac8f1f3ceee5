// The stroked-text module on small hand-made font images: what it accepts as a font,
// the table of font numbers, and the placement of text to the pixel.
#include "platform/graph/strokefont.h"

#include <gtest/gtest.h>

#include <vector>

#include "buildtools/mkchr/chr_file.h"

using mkchr::FontHeader;
using mkchr::Glyph;

namespace {

struct Seg {
  int x1, y1, x2, y2;
  bool operator==(const Seg& o) const {
    return x1 == o.x1 && y1 == o.y1 && x2 == o.x2 && y2 == o.y2;
  }
};
std::ostream& operator<<(std::ostream& os, const Seg& l) {
  return os << "(" << l.x1 << "," << l.y1 << ")-(" << l.x2 << "," << l.y2 << ")";
}
struct Recorder : LineSink {
  std::vector<Seg> lines;
  void Line(int x1, int y1, int x2, int y2) override { lines.push_back({x1, y1, x2, y2}); }
};

// A font of three glyphs from code 'A': 'A' a line from (0,0) to (3,6), width 4;
// 'B' a line from (-1,-11) to (5,7), width 5; 'C' nothing but its advance, width 7.
std::vector<uint8_t> Fixture(const char* name = "TEST", int capTop = 6, int desc = -2) {
  FontHeader h;
  h.name = name;
  h.description = "fixture";
  h.first = 'A';
  h.capTop = capTop;
  h.descBottom = desc;
  std::vector<Glyph> g(3);
  g[0].width = 4;
  g[0].Polyline({{0, 0}, {3, 6}});
  g[1].width = 5;
  g[1].Polyline({{-1, -11}, {5, 7}});
  g[2].width = 7;
  for (Glyph& x : g) x.Finish();
  std::vector<uint8_t> image;
  std::string error;
  EXPECT_TRUE(mkchr::WriteChr(h, g, &image, &error)) << error;
  return image;
}

const unsigned char* Text(const char* s) { return reinterpret_cast<const unsigned char*>(s); }

TEST(StrokeFontParse, AcceptsWrittenFixture) {
  std::vector<uint8_t> image = Fixture();
  StrokeFont f;
  ASSERT_EQ(grOk, ParseStrokeFont(image.data(), image.size(), &f));
  EXPECT_EQ(0, std::string(f.name, 4).compare("TEST"));
  EXPECT_EQ('A', f.first);
  EXPECT_EQ(3, f.count);
  EXPECT_EQ(6, f.capTop);
  EXPECT_EQ(-2, f.descBottom);
  EXPECT_EQ(5, GlyphWidth(f, 'B'));
  EXPECT_EQ(0, GlyphWidth(f, 'D'));
  Stroke s;
  ASSERT_TRUE(GlyphStroke(f, 'B', 0, &s));
  EXPECT_EQ(StrokeMove, s.op);
  EXPECT_EQ(-1, s.x);
  EXPECT_EQ(-11, s.y);
  ASSERT_TRUE(GlyphStroke(f, 'B', 1, &s));
  EXPECT_EQ(StrokeDraw, s.op);
  EXPECT_EQ(5, s.x);
  EXPECT_EQ(7, s.y);
  ASSERT_TRUE(GlyphStroke(f, 'B', 2, &s));
  EXPECT_EQ(StrokeMove, s.op);
  EXPECT_EQ(5, s.x);
  EXPECT_EQ(0, s.y);
  EXPECT_FALSE(GlyphStroke(f, 'B', 3, &s));
}

TEST(StrokeFontParse, RejectsBrokenImages) {
  const std::vector<uint8_t> good = Fixture();
  // Offsets into the fixture: the description ends at 4 + 7 = 11 with 1Ah, the file
  // header follows; the stroke header is at 80h.
  struct Case {
    const char* what;
    size_t at;
    int value;       // byte written there, or -1 to cut the image to `at` bytes
  } cases[] = {
      {"signature", 1, 'X'},
      {"signature version bytes", 2, 9},
      {"no end of the description", 11, ' '},
      {"header size beyond the data", 12, 0xF0},
      {"font data size too small", 18, 4},
      {"stroke header sign", 0x80, '*'},
      {"no characters", 0x81, 0},
      {"codes past 255", 0x84, 0xFE},
      {"stroke offset inside the tables", 0x85, 5},
      {"stroke offset past the data", 0x86, 0x7F},
      {"capitals below descenders", 0x88, 0xF0},
      {"glyph offset past the data", 0x90, 0xFF},
      {"cut inside the stroke data", good.size() - 1, -1},
      {"cut inside the header", 40, -1},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> image = good;
    if (c.value < 0) image.resize(c.at);
    else image[c.at] = uint8_t(c.value);
    StrokeFont f;
    EXPECT_EQ(grInvalidFont, ParseStrokeFont(image.data(), image.size(), &f)) << c.what;
  }
  // The last glyph without its end mark: strokes run off the data.
  std::vector<uint8_t> image = good;
  image[image.size() - 2] = 0x80;
  image[image.size() - 1] = 0x80;
  StrokeFont f;
  EXPECT_EQ(grInvalidFont, ParseStrokeFont(image.data(), image.size(), &f));
  EXPECT_EQ(grInvalidFont, RegisterBGIfont(image.data()));
}

TEST(StrokeFontRegister, NumbersComeFromTheNameTable) {
  ClearRegisteredFonts();
  std::vector<uint8_t> litt = Fixture("LITT"), simp = Fixture("SIMP"), bold = Fixture("BOLD"),
                       trip = Fixture("TRIP");
  EXPECT_EQ(2, RegisterBGIfont(litt.data()));
  EXPECT_EQ(6, RegisterBGIfont(simp.data()));
  EXPECT_EQ(10, RegisterBGIfont(bold.data()));
  EXPECT_EQ(1, RegisterBGIfont(trip.data()));
  ASSERT_NE(nullptr, RegisteredFont(6));
  EXPECT_EQ(simp.data(), RegisteredFont(6)->image);
  EXPECT_EQ(nullptr, RegisteredFont(3));
  EXPECT_EQ(nullptr, RegisteredFont(0));
  // Registering a name again replaces the image under the same number.
  std::vector<uint8_t> simp2 = Fixture("SIMP", 48, -11);
  EXPECT_EQ(6, RegisterBGIfont(simp2.data()));
  EXPECT_EQ(48, RegisteredFont(6)->capTop);
  EXPECT_EQ(grInvalidFont, RegisterBGIfont("not a font"));
}

TEST(StrokeFontRegister, OtherNamesUntilTheTableIsFull) {
  ClearRegisteredFonts();
  std::vector<std::vector<uint8_t>> images;
  for (int i = 0; i < 10; ++i) {
    char name[5] = {'U', 'S', 'R', char('0' + i), 0};
    images.push_back(Fixture(name));
  }
  for (int i = 0; i < 10; ++i) EXPECT_EQ(11 + i, RegisterBGIfont(images[size_t(i)].data()));
  EXPECT_EQ(13, RegisterBGIfont(images[2].data()));  // known by now
  std::vector<uint8_t> extra = Fixture("MORE");
  EXPECT_EQ(grError, RegisterBGIfont(extra.data()));
  std::vector<uint8_t> simp = Fixture("SIMP");
  EXPECT_EQ(6, RegisterBGIfont(simp.data()));  // the named slots stay free
  ClearRegisteredFonts();
  EXPECT_EQ(nullptr, RegisteredFont(11));
}

TEST(StrokeFontPlacement, SizeTable) {
  const int expect[10][2] = {{3, 5}, {2, 3}, {3, 4}, {1, 1}, {4, 3},
                             {5, 3}, {2, 1}, {5, 2}, {3, 1}, {4, 1}};
  for (int size = 1; size <= 10; ++size) {
    int m, d;
    SizeFactor(size, &m, &d);
    EXPECT_EQ(expect[size - 1][0], m) << size;
    EXPECT_EQ(expect[size - 1][1], d) << size;
  }
}

TEST(StrokeFontPlacement, ProductsTruncateTowardZero) {
  std::vector<uint8_t> image = Fixture();
  StrokeFont f;
  ASSERT_EQ(grOk, ParseStrokeFont(image.data(), image.size(), &f));
  Recorder r;
  // Size 5 (4/3): (-1,-11) -> (-1.33, -14.67) -> (-1, -14) from the origin, that is
  // screen (99, 214); (5, 7) -> (6.67, 9.33) -> (6, 9): screen (106, 191).
  DrawStrokeText(f, 5, LeftText, BottomText, 100, 200, Text("B"), 1, r);
  ASSERT_EQ(1u, r.lines.size());
  EXPECT_EQ((Seg{99, 214, 106, 191}), r.lines[0]);
}

TEST(StrokeFontPlacement, EachGlyphMovesByItsTruncatedAdvance) {
  std::vector<uint8_t> image = Fixture();
  StrokeFont f;
  ASSERT_EQ(grOk, ParseStrokeFont(image.data(), image.size(), &f));
  Recorder r;
  // Size 2 (2/3): advance of 'A' is 4*2/3 = 2.67 -> 2 per glyph, so three glyphs move
  // by 6, while the text width is 12*2/3 = 8.
  int end = DrawStrokeText(f, 2, LeftText, BottomText, 10, 50, Text("AAA"), 3, r);
  EXPECT_EQ(16, end);
  ASSERT_EQ(3u, r.lines.size());
  EXPECT_EQ((Seg{10, 50, 12, 46}), r.lines[0]);
  EXPECT_EQ((Seg{12, 50, 14, 46}), r.lines[1]);
  EXPECT_EQ((Seg{14, 50, 16, 46}), r.lines[2]);
  EXPECT_EQ(8, TextWidth(f, 2, Text("AAA"), 3));
  // A code the font does not hold draws nothing and does not move.
  Recorder r2;
  EXPECT_EQ(10 + 4 + 5, DrawStrokeText(f, 4, LeftText, BottomText, 10, 50, Text("AZB"), 3, r2));
  // 'A' then 'B' right after it: B's first point (-1,-11) at x 10 + 4 - 1.
  ASSERT_EQ(2u, r2.lines.size());
  EXPECT_EQ(13, r2.lines[1].x1);
}

TEST(StrokeFontPlacement, Justification) {
  std::vector<uint8_t> image = Fixture("TEST", 48, -11);
  StrokeFont f;
  ASSERT_EQ(grOk, ParseStrokeFont(image.data(), image.size(), &f));
  // Text "ABC" at size 9 (3/1): w = (4+5+7)*3 = 48, h = 59*3 = 177.
  ASSERT_EQ(48, TextWidth(f, 9, Text("ABC"), 3));
  ASSERT_EQ(177, TextHeight(f, 9));
  // Size 5: h = 59*4/3 = 78.67 -> 78.
  EXPECT_EQ(78, TextHeight(f, 5));
  struct Case {
    int hjust, vjust, startX, baseline;
  } cases[] = {
      {LeftText, BottomText, 300, 200},          {LeftText, TopText, 300, 200 + 177},
      {LeftText, CenterText, 300, 200 + 88},     {CenterText, BottomText, 300 - 23, 200},
      {RightText, BottomText, 300 - 48, 200},    {CenterText, CenterText, 277, 288},
  };
  for (const Case& c : cases) {
    Recorder r;
    DrawStrokeText(f, 9, c.hjust, c.vjust, 300, 200, Text("ABC"), 3, r);
    ASSERT_FALSE(r.lines.empty());
    // 'A' starts at its origin on the baseline.
    EXPECT_EQ(c.startX, r.lines[0].x1) << c.hjust << "/" << c.vjust;
    EXPECT_EQ(c.baseline, r.lines[0].y1) << c.hjust << "/" << c.vjust;
  }
}

}  // namespace
