// The graphics layer on the memory framebuffer, checked pixel by pixel.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "generated/font_images.h"
#include "platform/graph/graph.h"
#include "platform/graph/host/memfb.h"
#include "platform/graph/line.h"
#include "platform/graph/tests/scene.h"
#include "platform/heap.h"
#include "testsupport/picture.h"

namespace {

using Pictures::FillErrors;
using Pictures::PatternPixel;
using Pictures::Picture;
using Pictures::Region;
using Pictures::Snapshot;

const int W = Pictures::Width, H = Pictures::Height;

void Line(int x1, int y1, int x2, int y2, u8 c) {
  RasterLine(x1, y1, x2, y2, [c](int x, int y) { MemSetPixel(x, y, c); });
}

class GraphTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(RegisterSceneGraphics()); }
  void SetUp() override {
    ASSERT_TRUE(StartSceneGraphics());
  }
  void TearDown() override { CloseGraph(); }
};

// The scene that GRAPHTST shows on DOS: every fill in it fits the work buffer, so what
// the DOS screen is compared with is the whole picture, not one cut short.
TEST_F(GraphTest, TestSceneDrawsWithoutAFailure) {
  GraphResult();
  DrawTestScene();
  EXPECT_EQ(grOk, GraphResult());
}

TEST_F(GraphTest, BarPaintsItsEdgesAndNothingBeyond) {
  struct Case { int x1, y1, x2, y2, cx1, cy1, cx2, cy2; } cases[] = {
      {10, 20, 30, 25, 10, 20, 30, 25},     // in place
      {30, 25, 10, 20, 10, 20, 30, 25},     // corners given the other way round
      {-5, -7, 3, 2, 0, 0, 3, 2},           // clipped at the top left
      {630, 470, 700, 900, 630, 470, 639, 479},
      {7, 9, 7, 9, 7, 9, 7, 9},             // a single pixel
  };
  for (const Case& c : cases) {
    SetFillStyle(SolidFill, 1);
    Bar(0, 0, 639, 479);
    SetFillStyle(SolidFill, 4);
    Bar(c.x1, c.y1, c.x2, c.y2);
    int errors = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        bool in = x >= c.cx1 && x <= c.cx2 && y >= c.cy1 && y <= c.cy2;
        errors += MemPixel(x, y) != (in ? 4 : 1);
      }
    EXPECT_EQ(0, errors) << "Bar(" << c.x1 << ", " << c.y1 << ", " << c.x2 << ", " << c.y2 << ")";
  }
  SetFillStyle(SolidFill, 2);
  Bar(-20, 500, -10, 600);  // wholly off the screen: nothing, no crash
}

TEST_F(GraphTest, PatternsAreAlignedToTheScreen) {
  for (int pattern : {XHatchFill, EmptyFill}) {
    SetFillStyle(SolidFill, 7);
    Bar(0, 0, 639, 479);
    SetFillStyle(pattern, 11);
    Bar(3, 5, 37, 17);  // starts inside a byte and inside the tile
    int errors = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 50; ++x) {
        bool in = x >= 3 && x <= 37 && y >= 5 && y <= 17;
        errors += MemPixel(x, y) != (in ? PatternPixel(x, y, pattern, 11) : 7);
      }
    EXPECT_EQ(0, errors) << "pattern " << pattern;
  }
}

TEST_F(GraphTest, UnknownPatternKeepsTheFillStyle) {
  SetFillStyle(SolidFill, 5);
  GraphResult();
  SetFillStyle(13, 9);
  EXPECT_EQ(grError, GraphResult());
  Bar(0, 0, 3, 0);
  EXPECT_EQ(5, MemPixel(2, 0));
}

TEST_F(GraphTest, RectangleIsAOnePixelOutline) {
  // Corners inside bytes of the plane, given the other way round in both axes.
  const int x1 = 83, y1 = 101, x2 = 557, y2 = 283;
  SetColor(Yellow);
  Rectangle(x2, y2, x1, y1);
  int errors = 0;
  for (int y = y1 - 10; y < y2 + 10; ++y)
    for (int x = x1 - 10; x < x2 + 10; ++x) {
      bool edge = ((x == x1 || x == x2) && y >= y1 && y <= y2) ||
                  ((y == y1 || y == y2) && x >= x1 && x <= x2);
      errors += MemPixel(x, y) != (edge ? Yellow : Black);
    }
  EXPECT_EQ(0, errors);
  Rectangle(-10, -10, 700, 500);  // clipped away entirely, no crash
  EXPECT_EQ(0, MemPixel(0, 0));
}

// Seeds a fill in a prepared picture and compares with the search above.
struct FillCase {
  const char* name;
  void (*draw)();
  int x, y;
  u8 border;
  int pattern;
  u8 colour;
};

void DrawDiamond() {
  // One-pixel diagonal edges: a 4-connected fill must not slip through their steps.
  Line(100, 50, 150, 100, 15);
  Line(150, 100, 100, 150, 15);
  Line(100, 150, 50, 100, 15);
  Line(50, 100, 100, 50, 15);
  Line(20, 10, 200, 190, 15);  // a diagonal crossing it, cutting it into parts
}

// A frame with a ragged (toothed) left edge, closed holes with other colours inside,
// loose pixels of every colour (the fill colour and 0 among them) and a passage that
// joins two parts of the region only around the holes.
void DrawHoles() {
  for (int x = 0; x < W; ++x)
    for (int y = 0; y < H; ++y) MemSetPixel(x, y, u8((x * 7 + y * 3) % 16 == 14 ? 3 : 0));
  Line(60, 40, 400, 40, 14);
  Line(400, 40, 400, 300, 14);
  Line(400, 300, 60, 300, 14);
  for (int y = 40; y < 300; y += 10) {  // teeth
    Line(60, y, 75, y + 5, 14);
    Line(75, y + 5, 60, y + 10, 14);
  }
  for (int k = 0; k < 6; ++k) {  // holes
    int x = 100 + k * 45, y = 80 + (k % 3) * 60;
    Line(x, y, x + 30, y, 14);
    Line(x + 30, y, x + 30, y + 30, 14);
    Line(x + 30, y + 30, x, y + 30, 14);
    Line(x, y + 30, x, y, 14);
    for (int i = 1; i < 30; ++i) MemSetPixel(x + i, y + 15, 11);
  }
  Line(90, 240, 390, 240, 14);  // a wall with one gap: the region loops around it
  MemSetPixel(250, 240, 0);
  for (int i = 0; i < 16; ++i) MemSetPixel(120 + 3 * i, 270, u8(i == 14 ? 0 : i));
}

// Teeth one pixel wide between walls one pixel wide, open at the top: every row of the
// region is 320 runs that only single border pixels separate.
void DrawThinComb() {
  for (int x = 1; x < W; x += 2) Line(x, 1, x, H - 1, 15);
}

// The same on colour 5 with edges of pixel value 0, which the clear bits of a pattern
// paint as well.
void DrawDiamondOnFive() {
  for (int x = 0; x < W; ++x)
    for (int y = 0; y < H; ++y) MemSetPixel(x, y, 5);
  Line(100, 50, 150, 100, 0);
  Line(150, 100, 100, 150, 0);
  Line(100, 150, 50, 100, 0);
  Line(50, 100, 100, 50, 0);
}

void DrawComb() {
  // Teeth open at the top, one column wide, between walls that each hold a closed
  // column of their own (the fill records the runs on either side of such a wall
  // apart): far more runs than the buffer can record, though few at a time.
  for (int x = 1; x + 2 < W; x += 4) {
    Line(x, 1, x, H - 1, 15);
    Line(x + 2, 1, x + 2, H - 1, 15);
    Line(x, 1, x + 2, 1, 15);
    Line(x, H - 1, x + 2, H - 1, 15);
  }
}

// The menu's frame drawn again over its list: rows of labels full of letters in the
// border colour (stroked) cut the box's inside into far more runs than the work buffer
// records at once, most of them closed off soon after they are painted.
template <int Rows, int Size, int Gap>
void DrawFrameOverDenseLabels() {
  SetColor(14);
  SetTextJustify(CenterText, CenterText);
  SetTextStyle(SceneSmallFont(), HorizDir, Size);
  for (int k = 1; k <= Rows; ++k)
    OutTextXY(320, 100 + Gap * k, "WMWMWMWMWMWMWMWMWMWMWMWMWMWMWMWMWMWM");
  Rectangle(80, 100, 560, 100 + Gap * (Rows + 1) - 10);
}

// Noise of border pixels over the whole screen: a region of countless turns whose open
// edge takes more runs at once than the work buffer holds.
void DrawNoise() {
  u32 seed = 12345;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      seed = seed * 1103515245u + 12345u;
      MemSetPixel(x, y, (seed >> 16) % 100 < 30 ? 15 : 0);
    }
  MemSetPixel(320, 240, 0);
}

void DrawOnlyBorder() {
  Line(10, 10, 30, 10, 15);
}

void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }

class FillTest : public GraphTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FillTest, PaintsExactlyTheRegion) {
  const FillCase& c = GetParam();
  c.draw();
  Picture before = Snapshot();
  std::vector<bool> region = Region(before, c.x, c.y, c.border);
  SetFillStyle(c.pattern, c.colour);
  GraphResult();
  FloodFill(c.x, c.y, c.border);
  EXPECT_EQ(grOk, GraphResult());
  EXPECT_EQ(0, FillErrors(before, Snapshot(), region, c.pattern, c.colour));
}

const FillCase kFillCases[] = {
    {"DiamondInside", DrawDiamond, 110, 100, 15, SolidFill, 4},
    {"DiamondOutside", DrawDiamond, 300, 100, 15, XHatchFill, 4},
    {"HolesHatched", DrawHoles, 200, 250, 14, XHatchFill, 11},
    {"HolesSolidInBorderColour", DrawHoles, 200, 250, 14, SolidFill, 14},
    {"HolesEmpty", DrawHoles, 200, 60, 14, EmptyFill, 3},
    {"HoleInside", DrawHoles, 110, 90, 14, XHatchFill, 2},
    {"BorderZeroHatched", DrawDiamondOnFive, 110, 100, 0, XHatchFill, 15},
    {"SeedOnBorder", DrawOnlyBorder, 20, 10, 15, SolidFill, 2},
    {"WholeScreen", DrawOnlyBorder, 300, 300, 15, XHatchFill, 9},
    {"ThinWallTeeth", DrawThinComb, 0, 0, 15, XHatchFill, 12},
    {"FrameOverThreeLabelRows", DrawFrameOverDenseLabels<3, 7, 30>, 201, 121, 14, XHatchFill, 11},
    {"FrameOverFiveLabelRows", DrawFrameOverDenseLabels<5, 7, 30>, 201, 121, 14, XHatchFill, 11},
    {"FrameOverLargerLabels", DrawFrameOverDenseLabels<3, 8, 34>, 201, 101, 14, SolidFill, 3},
    {"FrameOverSmallerLabels", DrawFrameOverDenseLabels<4, 5, 24>, 201, 101, 14, XHatchFill, 11},
    {"FrameOverSmallLabelRows", DrawFrameOverDenseLabels<6, 4, 20>, 201, 101, 14, EmptyFill, 9},
    {"CombOfClosedWalls", DrawComb, 0, 0, 15, XHatchFill, 12},
};
INSTANTIATE_TEST_SUITE_P(Fill, FillTest, ::testing::ValuesIn(kFillCases),
                         [](const ::testing::TestParamInfo<FillCase>& i) {
                           return std::string(i.param.name);
                         });

TEST_F(GraphTest, FillTooLargeForTheBufferStopsSafely) {
  DrawNoise();
  Picture before = Snapshot();
  std::vector<bool> region = Region(before, 320, 240, 15);
  SetFillStyle(XHatchFill, 12);
  GraphResult();
  u16 free = MaxAvail();
  FloodFill(320, 240, 15);
  EXPECT_EQ(grNoFloodMem, GraphResult());
  EXPECT_EQ(free, MaxAvail());
  // Whatever it painted lies inside the region and is painted right; outside, the
  // picture is as it was; and it did get somewhere before it stopped.
  Picture after = Snapshot();
  int wrong = 0, painted = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      int i = y * W + x;
      if (after[i] == before[i]) continue;
      if (region[i] && after[i] == PatternPixel(x, y, XHatchFill, 12)) ++painted;
      else ++wrong;
    }
  EXPECT_EQ(0, wrong);
  EXPECT_GT(painted, 1000);
  EXPECT_EQ(PatternPixel(320, 240, XHatchFill, 12), after[240 * W + 320]);
  // The layer still works afterwards.
  SetFillStyle(SolidFill, 2);
  FloodFill(320, 240, 15);
  Bar(0, 0, 0, 0);
  EXPECT_EQ(2, MemPixel(0, 0));
}

TEST_F(GraphTest, FillOffTheScreenDoesNothing) {
  Picture before = Snapshot();
  FloodFill(-1, 10, 15);
  FloodFill(10, 480, 15);
  EXPECT_EQ(before, Snapshot());
}

TEST_F(GraphTest, BackgroundColourIsAPaletteRegister) {
  SetFillStyle(XHatchFill, 11);
  Bar(0, 0, 639, 479);
  Picture before = Snapshot();
  EXPECT_EQ(0, MemPalette(0));
  const int looks[][2] = {{LightBlue, 57}, {Brown, 20}, {Yellow, 62}, {Cyan, 3}, {Black, 0}};
  for (const auto& l : looks) {
    SetBkColor(l[0]);
    EXPECT_EQ(l[1], MemPalette(0)) << "colour " << l[0];
  }
  EXPECT_EQ(before, Snapshot());
  for (int r = 1; r < 16; ++r) EXPECT_EQ(r == Brown ? 20 : r < DarkGrey ? r : r + 48, MemPalette(r));
}

TEST_F(GraphTest, InitGraphResetsEverySetting) {
  SetColor(3);
  SetBkColor(9);
  SetFillStyle(XHatchFill, 4);
  SetTextStyle(SceneSmallFont(), HorizDir, 7);
  SetTextJustify(CenterText, CenterText);
  MemSetVideoMode(7);  // what the program found before: restored by CloseGraph
  CloseGraph();
  MemSetVideoMode(3);
  u16 free = MaxAvail();
  ASSERT_TRUE(StartSceneGraphics());
  EXPECT_EQ(0x12, MemVideoMode());
  EXPECT_EQ(free - GraphBufSize, MaxAvail());
  EXPECT_EQ(0, MemPalette(0));
  EXPECT_EQ(0, MemPixel(5, 5));
  Bar(0, 0, 9, 0);  // solid in white
  Rectangle(0, 2, 9, 4);  // in white
  int errors = 0;
  for (int x = 0; x < 10; ++x) errors += (MemPixel(x, 0) != White) + (MemPixel(x, 2) != White);
  EXPECT_EQ(0, errors);
  // Font 0 draws nothing here; a stroked font keeps size and justification reset:
  // left, top, size 1 (factor 3/5).
  Picture blank = Snapshot();
  OutTextXY(100, 100, "A");
  EXPECT_EQ(blank, Snapshot());
  SetTextStyle(SceneSmallFont(), HorizDir, 1);
  OutTextXY(100, 100, "H");
  const StrokeFont* f = RegisteredFont(SceneSmallFont());
  int top = H, left = W;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      if (MemPixel(x, y) != blank[y * W + x]) {
        EXPECT_EQ(White, MemPixel(x, y));
        top = std::min(top, y);
        left = std::min(left, x);
      }
  int baseline = 100 + TextHeight(*f, 1);
  EXPECT_GE(left, 100);
  EXPECT_LT(left, 103);
  EXPECT_GE(top, baseline - f->capTop * 3 / 5 - 1);
  EXPECT_LE(top, baseline);
  CloseGraph();
  EXPECT_EQ(3, MemVideoMode());
  EXPECT_EQ(free, MaxAvail());
  ASSERT_TRUE(StartSceneGraphics());
}

TEST_F(GraphTest, NoWorkBufferNoGraphics) {
  CloseGraph();
  u16 free = MaxAvail();
  void* hog = GetMem(u16(free - GraphBufSize + 1));
  ASSERT_NE(nullptr, hog);
  int driver = VGA, mode = VGAHi;
  InitGraph(driver, mode, "");
  EXPECT_EQ(grNoLoadMem, driver);
  EXPECT_EQ(grNoLoadMem, GraphResult());
  EXPECT_EQ(3, MemVideoMode());
  EXPECT_EXIT(Bar(0, 0, 1, 1), ::testing::ExitedWithCode(1), "");
  FreeMem(hog, u16(free - GraphBufSize + 1));
  ASSERT_TRUE(StartSceneGraphics());
}

// What the operator sees when a program draws without a graphics start: the layer's one
// line on standard output (sent to the death test's stderr here) and exit code 1.
const char kNotStarted[] = "^BGI Error: Graphics not initialized \\(use InitGraph\\)\r\n$";

struct OffCall {
  const char* name;
  void (*call)();
};

TEST(GraphOff, DrawingWithoutGraphicsEndsTheProgram) {
  const OffCall calls[] = {
      {"Bar", [] { Bar(0, 0, 1, 1); }},
      {"Rectangle", [] { Rectangle(0, 0, 1, 1); }},
      {"OutTextXY", [] { OutTextXY(0, 0, "x"); }},
      {"FloodFill", [] { FloodFill(0, 0, 15); }},
  };
  for (const OffCall& c : calls) {
    EXPECT_EXIT(
        {
          dup2(2, 1);
          c.call();
        },
        ::testing::ExitedWithCode(1), kNotStarted)
        << c.name;
  }
}

TEST(GraphOff, RegisterOnlyOurDriver) {
  static const GraphDriver other = {{'O', 'T', 'H', 'E', 'R'}, 3, 0};
  EXPECT_LT(RegisterBGIdriver(&other), 0);
  EXPECT_LT(RegisterBGIdriver(SimplexFontImage), 0);
  EXPECT_EQ(VGA, RegisterBGIdriver(&EgaVgaDriver));
}

// The pixels DrawStrokeText gives for left/bottom text at (x, baseline), drawn into a
// plain bitmap.
std::vector<bool> Reference(int font, int size, int x, int baseline, const char* text) {
  struct Sink : LineSink {
    std::vector<bool> px = std::vector<bool>(W * H, false);
    void Line(int x1, int y1, int x2, int y2) override {
      RasterLine(x1, y1, x2, y2, [this](int x, int y) {
        if (x >= 0 && x < W && y >= 0 && y < H) px[y * W + x] = true;
      });
    }
  } sink;
  DrawStrokeText(*RegisteredFont(font), size, LeftText, BottomText, x, baseline,
                 reinterpret_cast<const unsigned char*>(text), int(std::strlen(text)), sink);
  return sink.px;
}

const int kCentred = -9999;

struct Placement {
  const char* name;
  bool simplex;
  int size, hjust, vjust, x, y;
  const char* text;
  int startX, baseline;  // where the text must stand; kCentred: x - (w/2 - 1)
};

void PrintTo(const Placement& p, std::ostream* os) { *os << p.name; }

class PlacementTest : public GraphTest, public ::testing::WithParamInterface<Placement> {};

TEST_P(PlacementTest, TextStandsOnItsBaseline) {
  const Placement& p = GetParam();
  int font = p.simplex ? SceneSimplexFont() : SceneSmallFont();
  int startX = p.startX;
  if (startX == kCentred) {
    int w = TextWidth(*RegisteredFont(font), p.size,
                      reinterpret_cast<const unsigned char*>(p.text), int(std::strlen(p.text)));
    startX = p.x - (w / 2 - 1);
  }
  SetColor(13);
  SetTextStyle(font, HorizDir, p.size);
  SetTextJustify(p.hjust, p.vjust);
  OutTextXY(p.x, p.y, p.text);
  std::vector<bool> want = Reference(font, p.size, startX, p.baseline, p.text);
  int errors = 0, lit = 0;
  for (int i = 0; i < W * H; ++i) {
    errors += MemPixel(i % W, i / W) != (want[i] ? 13 : 0);
    lit += want[i];
  }
  EXPECT_EQ(0, errors);
  EXPECT_GT(lit, 10);

}

const Placement kPlacements[] = {
    {"TopFromAboveTheScreen9", true, 9, LeftText, TopText, 80, -80, "@", 80, 97},
    {"TopFromAboveTheScreen5", true, 5, LeftText, TopText, 153, -20, "vexa - service", 153, 58},
    {"LeftBottomSmall4", false, 4, LeftText, BottomText, 15, 459, "e-mail: x@y", 15, 459},
    {"CentredSmall7", false, 7, CenterText, CenterText, 320, 130, "Windows 95", kCentred, 138},
    {"CentredSmall7Signs", false, 7, CenterText, CenterText, 320, 300, "ERROR - 3 !!!", kCentred, 308},
    {"ClippedLeft", true, 9, LeftText, BottomText, -30, 200, "Wa", -30, 200},
    {"ClippedBottom", false, 10, LeftText, BottomText, 600, 485, "gjy", 600, 485},
};
INSTANTIATE_TEST_SUITE_P(Text, PlacementTest, ::testing::ValuesIn(kPlacements),
                         [](const ::testing::TestParamInfo<Placement>& i) {
                           return std::string(i.param.name);
                         });

}  // namespace
