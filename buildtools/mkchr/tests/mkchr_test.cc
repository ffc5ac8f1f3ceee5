// The generated fonts and seeds as the menu gets them: file structure and coverage,
// metrics, closed outlines, the placement numbers of the title and the menu, and the
// title's fill seeds on a raster of the drawn text.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <set>
#include <string>

#include "buildtools/mkchr/chr_file.h"
#include "buildtools/mkchr/outline_check.h"
#include "buildtools/mkchr/seeds.h"
#include "buildtools/mkchr/small_font.h"
#include "generated/brand_seeds.h"
#include "generated/font_images.h"
#include "platform/cp866.h"
#include "platform/graph/line.h"

using namespace mkchr;

namespace {

const std::string kBrand = "vexa - service";

struct Fonts : ::testing::Test {
  StrokeFont simp, litt;
  void SetUp() override {
    ASSERT_EQ(grOk, ParseStrokeFont(SimplexFontImage, SimplexFontImageSize, &simp));
    ASSERT_EQ(grOk, ParseStrokeFont(SmallFontImage, SmallFontImageSize, &litt));
  }
};

const unsigned char* U(const std::string& s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}

// Extent of the pixels a text covers.
struct Box {
  int x0 = 1 << 20, y0 = 1 << 20, x1 = -(1 << 20), y1 = -(1 << 20);
};
struct BoxSink : LineSink {
  Box box;
  void Line(int x1, int y1, int x2, int y2) override {
    RasterLine(x1, y1, x2, y2, [this](int x, int y) {
      box.x0 = std::min(box.x0, x), box.x1 = std::max(box.x1, x);
      box.y0 = std::min(box.y0, y), box.y1 = std::max(box.y1, y);
    });
  }
};
Box Extent(const StrokeFont& f, int size, int hj, int vj, int x, int y, const std::string& s) {
  BoxSink sink;
  DrawStrokeText(f, size, hj, vj, x, y, U(s), int(s.size()), sink);
  return sink.box;
}

TEST_F(Fonts, ImagesAreTheGeneratedFiles) {
  struct Image {
    const char* path;
    const unsigned char* data;
    unsigned size;
  };
  for (const Image& i : {Image{"/SIMP.CHR", SimplexFontImage, SimplexFontImageSize},
                         Image{"/LITT.CHR", SmallFontImage, SmallFontImageSize}}) {
    const char* path = i.path;
    const unsigned char* image = i.data;
    unsigned size = i.size;
    std::vector<uint8_t> file;
    std::string error;
    ASSERT_TRUE(LoadFile(std::string(FONT_DIR) + path, &file, &error)) << error;
    ASSERT_EQ(file.size(), size) << path;
    EXPECT_TRUE(std::equal(file.begin(), file.end(), image)) << path;
  }
  std::printf("font bytes: SIMP %u, LITT %u, together %u\n", SimplexFontImageSize,
              SmallFontImageSize, SimplexFontImageSize + SmallFontImageSize);
  // Driver and fonts share a fixed room in the program image.
  EXPECT_LT(SimplexFontImageSize + SmallFontImageSize, 13000);
}

TEST_F(Fonts, RegisterUnderTheirNumbers) {
  ClearRegisteredFonts();
  EXPECT_EQ(6, RegisterBGIfont(SimplexFontImage));
  EXPECT_EQ(2, RegisterBGIfont(SmallFontImage));
  ClearRegisteredFonts();
}

TEST_F(Fonts, CoverageAndMetrics) {
  EXPECT_EQ(0, std::string(simp.name, 4).compare("SIMP"));
  EXPECT_EQ(32, simp.first);
  EXPECT_EQ(208, simp.count);
  EXPECT_EQ(48, simp.capTop);
  EXPECT_EQ(0, simp.baseline);
  EXPECT_EQ(-11, simp.descBottom);
  EXPECT_EQ(0, std::string(litt.name, 4).compare("LITT"));
  EXPECT_EQ(32, litt.first);
  EXPECT_EQ(210, litt.count);
  EXPECT_EQ(6, litt.capTop);
  EXPECT_EQ(0, litt.baseline);
  EXPECT_EQ(-2, litt.descBottom);
}

// The strokes of a glyph as a string, to compare glyphs.
std::string Strokes(const StrokeFont& f, unsigned char c) {
  std::string s;
  Stroke st;
  for (int i = 0; GlyphStroke(f, c, i, &st); ++i)
    s += std::to_string(st.op) + ":" + std::to_string(st.x) + "," + std::to_string(st.y) + " ";
  return s;
}

TEST_F(Fonts, EveryGlyphEndsWithAMoveToItsAdvance) {
  for (const StrokeFont* f : {&simp, &litt}) {
    for (int c = f->first; c < f->first + f->count; ++c) {
      Stroke s, last{};
      int n = 0;
      for (; GlyphStroke(*f, (unsigned char)c, n, &s); ++n) last = s;
      ASSERT_GT(n, 0) << c;
      EXPECT_EQ(StrokeMove, last.op) << f->name[0] << " code " << c;
      EXPECT_EQ(GlyphWidth(*f, (unsigned char)c), last.x) << f->name[0] << " code " << c;
      EXPECT_EQ(0, last.y) << f->name[0] << " code " << c;
      EXPECT_GT(last.x, 0) << f->name[0] << " code " << c;
      // Apart from the blank, every code draws something, and letters differ from
      // one another (a code mapped to the wrong source glyph would repeat one).
      if (c != 32) {
        EXPECT_GT(n, 1) << f->name[0] << " code " << c;
      }
    }
  }
  for (const StrokeFont* f : {&simp, &litt}) {
    // Latin and Cyrillic each among themselves: some letters of the two alphabets
    // share their shapes.
    std::set<std::string> latin, cyrillic;
    for (int c = 'A'; c < f->first + f->count; ++c) {
      long u = cp866::ToUnicode((unsigned char)c);
      if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z')) {
        EXPECT_TRUE(latin.insert(Strokes(*f, (unsigned char)c)).second) << "code " << c;
      }
      if (u >= 0x410 && u <= 0x451) {
        EXPECT_TRUE(cyrillic.insert(Strokes(*f, (unsigned char)c)).second) << "code " << c;
      }
    }
  }
}

TEST_F(Fonts, OutlineGlyphsAreClosedAndFillable) {
  for (int c = simp.first; c < simp.first + simp.count; ++c) {
    long u = cp866::ToUnicode((unsigned char)c);
    bool box = u >= 0x2500 && u <= 0x25FF;  // line shapes, not outlines
    if (!box && c != '@') {
      for (const Polygon& p : ChainSegments(GlyphSegments(simp, (unsigned char)c, 1, 1, 0, 0)))
        EXPECT_TRUE(p.closed) << "code " << c << " has an open line";
    }
    EXPECT_EQ("", CheckOutlineGlyph(simp, (unsigned char)c, {5, 9})) << "code " << c;
    GlyphRegions r = AnalyseGlyph(simp, (unsigned char)c, 4, 3);
    if (!box && c != 32) {
      EXPECT_GT(r.regions, 0) << "code " << c;
    }
  }
}

TEST_F(Fonts, ToolPlacementMatchesTheModule) {
  // The checks above draw glyphs through GlyphSegments; it must place points exactly
  // as DrawStrokeText does.
  for (const StrokeFont* f : {&simp, &litt}) {
    for (int size = 1; size <= 10; ++size) {
      int m, d;
      SizeFactor(size, &m, &d);
      for (int c = f->first; c < f->first + f->count; ++c) {
        unsigned char code = (unsigned char)c;
        RecordingSink r;
        DrawStrokeText(*f, size, LeftText, BottomText, 300, 200, &code, 1, r);
        std::vector<Segment> mine = GlyphSegments(*f, code, m, d, 300, 200);
        ASSERT_EQ(r.segments.size(), mine.size()) << c;
        for (size_t i = 0; i < mine.size(); ++i) {
          EXPECT_EQ(r.segments[i].x1, mine[i].x1);
          EXPECT_EQ(r.segments[i].y1, mine[i].y1);
          EXPECT_EQ(r.segments[i].x2, mine[i].x2);
          EXPECT_EQ(r.segments[i].y2, mine[i].y2);
        }
      }
    }
  }
}

TEST_F(Fonts, SmallFontRedrawsItsBitmapAtFactorOne) {
  FT_Library lib;
  FT_Face face;
  ASSERT_EQ(0, FT_Init_FreeType(&lib));
  ASSERT_EQ(0, FT_New_Face(lib, MKCHR_BITMAP_FONT, 0, &face));
  ASSERT_EQ(0, FT_Select_Size(face, 0));
  ASSERT_EQ(0, FT_Select_Charmap(face, FT_ENCODING_UNICODE));
  for (int c = litt.first; c < litt.first + litt.count; ++c) {
    long u = cp866::FontCharacter(static_cast<u8>(c));
    if (u >= 0x2580 && u <= 0x2593) continue;  // shades and blocks are drawn as lines
    ASSERT_EQ(0, FT_Load_Char(face, FT_ULong(u), FT_LOAD_RENDER | FT_LOAD_TARGET_MONO));
    std::set<std::pair<int, int>> want, got;
    const FT_Bitmap& bm = face->glyph->bitmap;
    for (unsigned row = 0; row < bm.rows; ++row)
      for (unsigned col = 0; col < bm.width; ++col)
        if (bm.buffer[row * unsigned(bm.pitch) + col / 8] & (0x80 >> (col % 8)))
          want.insert({face->glyph->bitmap_left + int(col), face->glyph->bitmap_top - 1 - int(row)});
    for (const Segment& s : GlyphSegments(litt, (unsigned char)c, 1, 1, 0, 0))
      RasterLine(s.x1, -s.y1, s.x2, -s.y2, [&](int x, int y) { got.insert({x, y}); });
    EXPECT_EQ(want, got) << "code " << c;
  }
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
}

TEST(Skeleton, CoversExactlyThePixels) {
  // A ring, a diagonal with a side step, and a lone dot.
  std::vector<Point> pixels = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1},
                               {5, 0}, {6, 1}, {7, 2}, {7, 3}, {9, 5}};
  Glyph g = SkeletonGlyph(pixels, 11);
  std::set<std::pair<int, int>> want, got;
  for (const Point& p : pixels) want.insert({p.x, p.y});
  Point pen{0, 0};
  for (const Glyph::Op& op : g.ops) {
    if (op.draw) RasterLine(pen.x, pen.y, op.p.x, op.p.y, [&](int x, int y) { got.insert({x, y}); });
    pen = op.p;
  }
  EXPECT_EQ(want, got);
  EXPECT_FALSE(g.ops.back().draw);
  EXPECT_EQ((Point{11, 0}), g.ops.back().p);
}

// Placement of the title and the menu with the real fonts.
TEST_F(Fonts, AtSignStandsWhereTheTitleWantsIt) {
  // OutTextXY(80, -80) at size 9, top-justified: the baseline h = 177 below, row 97;
  // a capital that stands on the baseline ends on that row.
  EXPECT_EQ(97, Extent(simp, 9, LeftText, TopText, 80, -80, "H").y1);
  Box at = Extent(simp, 9, LeftText, TopText, 80, -80, "@");
  EXPECT_GE(at.x0, 80);
  EXPECT_LE(at.x1, 143);
  EXPECT_GE(at.y0, 7);
  EXPECT_LE(at.y1, 70);
  EXPECT_GE(at.x1 - at.x0, 55);  // about 21 units wide and tall at factor 3
  EXPECT_GE(at.y1 - at.y0, 55);
}

// The "@" as the title leaves it after its two white fills. The title's seeds (96, 40)
// and (124, 38) each fill one stroke of the inner letter, its bowl and its stem, and
// together they leave no part of the letter blue. The letter is an "a": its counter is
// a blue hole closed off from the blue around the letter, which a bowl standing apart
// from the stem, or open towards it, does not have.
TEST_F(Fonts, AtSignInnerLetterIsAnAOfTwoFilledStrokes) {
  const std::vector<OutlineText> at{{"@", 9, 80, -80, 15}};
  Bitmap screen = DrawOutlineTexts(simp, at, 1, 15);
  const std::vector<DrawnGlyph> sign = DrawnGlyphs(simp, at, screen, 15);
  ASSERT_EQ(1u, sign.size());
  const struct {
    int x, y;
    const char* what;
  } seeds[] = {{96, 40, "seed 1, the bowl"}, {124, 38, "seed 2, the stem"}};
  for (const auto& s : seeds) {
    // White here means an outline pixel, or a region the other seed has filled.
    ASSERT_EQ(1, screen.At(s.x, s.y)) << s.what << " is not in a region of its own";
    ASSERT_TRUE(sign[0].inside[size_t(s.y) * screen.w + s.x]) << s.what << " is outside the sign";
    EXPECT_FALSE(FloodFill4(&screen, s.x, s.y, 15, 15).touchedEdge) << s.what;
  }
  for (size_t i = 0; i < screen.px.size(); ++i)
    if (sign[0].inside[i]) {
      ASSERT_EQ(15, screen.px[i]) << "left blue at pixel " << i;
    }
  // The blue of the sign's box, with a margin: the background (inside and outside the
  // open ring) and the counter.
  std::vector<uint8_t> blue(screen.px.size(), 0);
  for (int y = 5; y <= 72; ++y)
    for (int x = 78; x <= 145; ++x) blue[size_t(y) * screen.w + x] = screen.At(x, y) == 1;
  const std::vector<std::vector<int>> regions = Regions(screen, blue);
  ASSERT_EQ(2u, regions.size());
  // The counter lies between the bowl's left stroke and the stem.
  const std::vector<int>& counter = regions[0].size() < regions[1].size() ? regions[0] : regions[1];
  for (int i : counter) {
    EXPECT_GT(i % screen.w, seeds[0].x);
    EXPECT_LT(i % screen.w, seeds[1].x);
  }
}

// The ring of the "@" is a round line: past the bend where it leaves the stem's foot,
// it turns the same way at every corner, and by no more than a corner of a 12-gon, so
// no corner stands out at size 9.
TEST_F(Fonts, AtSignRingTurnsEvenly) {
  const Polygon* ring = nullptr;
  const std::vector<Polygon> parts = ChainSegments(GlyphSegments(simp, '@', 1, 1, 0, 0));
  for (const Polygon& p : parts)
    if (!p.closed && (!ring || p.xs.size() > ring->xs.size())) ring = &p;
  ASSERT_NE(nullptr, ring);
  ASSERT_GE(ring->xs.size(), 12u);
  for (size_t i = 2; i + 1 < ring->xs.size(); ++i) {
    const double ax = ring->xs[i] - ring->xs[i - 1], ay = ring->ys[i] - ring->ys[i - 1];
    const double bx = ring->xs[i + 1] - ring->xs[i], by = ring->ys[i + 1] - ring->ys[i];
    const double turn = std::atan2(ax * by - ay * bx, ax * bx + ay * by) * 180 / 3.14159265358979;
    // Screen rows grow downwards: the ring runs counter-clockwise, so it turns right.
    EXPECT_LT(turn, 0) << "corner " << i << " at (" << ring->xs[i] << "," << ring->ys[i] << ")";
    EXPECT_GE(turn, -30) << "corner " << i << " at (" << ring->xs[i] << "," << ring->ys[i] << ")";
  }
}

TEST_F(Fonts, BrandLineFitsTheTopStrip) {
  EXPECT_EQ(58, Extent(simp, 5, LeftText, TopText, 153, -20, "v").y1);
  Box b = Extent(simp, 5, LeftText, TopText, 153, -20, kBrand);
  EXPECT_GE(b.x0, 153);
  EXPECT_LT(b.x1, 600);
  EXPECT_GE(b.y0, 3);
  EXPECT_LE(b.y1, 58);
  // The tallest letters reach about 40 units above the baseline: the dot of "i".
  EXPECT_NEAR(58 - b.y0, 40 * 4 / 3, 3);
}

TEST_F(Fonts, SmallFontLabelsAndCredit) {
  // Centred on row 130 at size 7: h = 16, baseline 8 rows below.
  EXPECT_EQ(138, Extent(litt, 7, CenterText, CenterText, 320, 130, "H").y1);
  static constexpr auto kRun = ToCp866("Запустить ");
  static constexpr auto kInstall = ToCp866("Установить ");
  const std::string run = kRun.CStr(), install = kInstall.CStr();
  for (const std::string& label :
       {run + "Partition Magic 8.0", run + "Volcov Commander", install + "Windows 95",
        install + "Windows Millennium Edition"}) {
    Box b = Extent(litt, 7, CenterText, CenterText, 320, 130, label);
    EXPECT_GE(b.x0, 90) << label;
    EXPECT_LE(b.x1, 550) << label;
    EXPECT_GE(b.y0, 120) << label;
    EXPECT_LE(b.y1, 145) << label;
    // Centring moves the start left by w/2 - 1.
    int w = TextWidth(litt, 7, U(label), int(label.size()));
    RecordingSink centred, left;
    DrawStrokeText(litt, 7, CenterText, CenterText, 320, 130, U(label), int(label.size()), centred);
    DrawStrokeText(litt, 7, LeftText, CenterText, 320 - (w / 2 - 1), 130, U(label),
                   int(label.size()), left);
    ASSERT_EQ(centred.segments.size(), left.segments.size());
    for (size_t i = 0; i < left.segments.size(); ++i)
      EXPECT_EQ(centred.segments[i].x1, left.segments[i].x1);
  }
  // The credit line at size 4 from column 15, baseline on row 459.
  static constexpr auto kWrittenBy = ToCp866("Программу написал: ");
  const std::string credit = std::string(kWrittenBy.CStr()) + "A. Author,  e-mail: author@example.org";
  Box c = Extent(litt, 4, LeftText, BottomText, 15, 459, credit);
  EXPECT_GE(c.x0, 15);
  EXPECT_LT(c.x1, 640);
  EXPECT_EQ(459 + 2, c.y1);  // descenders of "p" and "g" 2 rows below the baseline
  // The error line of the launcher, centred on (320, 300) in the bar 290..315.
  Box e = Extent(litt, 7, CenterText, CenterText, 320, 300, "ERROR - 152 !!!");
  EXPECT_GE(e.y0, 290);
  EXPECT_LE(e.y1, 315);
}

// The title's fills with a seed table, on a plain raster: blue background,
// white outlines. Returns an empty string when every seed fills only its region
// and every letter ends up filled.
std::string FillTitle(const StrokeFont& font, const std::vector<OutlineText>& texts,
                      const std::vector<SeedPoint>& seeds) {
  Bitmap screen = DrawOutlineTexts(font, texts, 1, 15);
  std::vector<DrawnGlyph> glyphs = DrawnGlyphs(font, texts, screen, 15);
  std::vector<uint8_t> anyInside(screen.px.size(), 0);
  for (const DrawnGlyph& g : glyphs)
    for (size_t i = 0; i < anyInside.size(); ++i) anyInside[i] |= g.inside[i];
  for (size_t k = 0; k < seeds.size(); ++k) {
    const SeedPoint& s = seeds[k];
    std::string which = "seed " + std::to_string(k + 1);
    if (!screen.In(s.x, s.y)) return which + " is off the screen";
    if (screen.At(s.x, s.y) == 15) return which + " lies on an outline";
    Bitmap before = screen;
    FillResult r = FloodFill4(&screen, s.x, s.y, 15, uint8_t(s.colour));
    if (r.touchedEdge) return which + " fills out to the screen's edge";
    // Every pixel it painted lies inside one glyph.
    int owner = -1;
    for (size_t i = 0; i < screen.px.size(); ++i) {
      if (screen.px[i] == before.px[i] && before.px[i] != 1) continue;
      if (screen.px[i] == before.px[i]) continue;
      int found = -1;
      for (size_t g = 0; g < glyphs.size(); ++g)
        if (glyphs[g].inside[i]) found = int(g);
      if (found < 0) return which + " spills into the background";
      if (owner >= 0 && found != owner) return which + " fills two glyphs";
      owner = found;
    }
  }
  for (size_t i = 0; i < screen.px.size(); ++i) {
    if (!anyInside[i] && screen.px[i] != 1 && screen.px[i] != 15)
      return "background changed";
    if (anyInside[i] && screen.px[i] == 1) return "a letter is not filled everywhere";
  }
  return "";
}

std::vector<SeedPoint> Delivered() {
  std::vector<SeedPoint> v;
  for (const Seed& s : BrandSeeds) v.push_back({s.x, s.y, s.colour});
  return v;
}

TEST_F(Fonts, DeliveredSeedsFillEachRegionOnly) {
  std::vector<SeedPoint> seeds = Delivered();
  ASSERT_EQ(15u, seeds.size());
  EXPECT_EQ("", FillTitle(simp, TitleTexts(kBrand), seeds));
  // Order and colours: two white fills for the "@", then thirteen in light green.
  for (size_t k = 0; k < seeds.size(); ++k) EXPECT_EQ(k < 2 ? 15 : 10, seeds[k].colour) << k;
  EXPECT_LT(seeds[0].x, seeds[1].x);  // the thick left stroke, then the stem
  EXPECT_GT(seeds[11].y, seeds[12].y);  // "i": its stem, then its dot above
  EXPECT_EQ(seeds[11].x / 10, seeds[12].x / 10);
  // The header is what the tool makes from the font now.
  std::vector<SeedPoint> fresh;
  std::string error;
  ASSERT_TRUE(MakeSeeds(simp, TitleTexts(kBrand), &fresh, &error)) << error;
  ASSERT_EQ(fresh.size(), seeds.size());
  for (size_t k = 0; k < seeds.size(); ++k) {
    EXPECT_EQ(fresh[k].x, seeds[k].x) << k;
    EXPECT_EQ(fresh[k].y, seeds[k].y) << k;
  }
}

TEST_F(Fonts, SeedsOfOneWordSpillOnAnother) {
  // The fill check itself: seeds made for the brand line, used on other letters,
  // leave their glyphs or miss letters.
  EXPECT_NE("", FillTitle(simp, TitleTexts("wxyz - qqqqqqq"), Delivered()));
  // A seed moved onto an outline pixel or out into the open is caught.
  std::vector<SeedPoint> moved = Delivered();
  moved[4].y = 2;
  EXPECT_NE("", FillTitle(simp, TitleTexts(kBrand), moved));
}

TEST_F(Fonts, SeedsForAnotherBrandWord) {
  std::vector<SeedPoint> seeds;
  std::string error;
  static constexpr auto kOtherBrand = ToCp866("Мир - Okno");
  std::vector<OutlineText> texts = TitleTexts(kOtherBrand.CStr());
  ASSERT_TRUE(MakeSeeds(simp, texts, &seeds, &error)) << error;
  EXPECT_EQ(2u + 3 + 1 + 4, seeds.size());
  EXPECT_EQ("", FillTitle(simp, texts, seeds));
}

}  // namespace
