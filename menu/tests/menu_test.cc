// The boot menu over the host twins: keys as the operator types them, the pictures on
// the memory framebuffer, the programs started and the text screen of the DOS shell.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "generated/brand_seeds.h"
#include "generated/menu_credit.h"
#include "generated/text_font.h"
#include "menu/kerbel.h"
#include "menu/launcher.h"
#include "menu/selmenu.h"
#include "menu/tests/hooks.h"
#include "menu/title.h"
#include "platform/console/console.h"
#include "platform/console/host/console_twin.h"
#include "platform/exec/exec.h"
#include "platform/exec/host/exec_twin.h"
#include "platform/graph/graph.h"
#include "platform/graph/host/memfb.h"
#include "platform/heap.h"
#include "platform/program.h"
#include "testsupport/picture.h"

namespace {

using Hooks::Char;
using Hooks::Extended;
using Hooks::Key;
using Hooks::kScanDown;
using Hooks::kScanF1;
using Hooks::kScanUp;

using Pictures::Ink;
using Pictures::InkDifferences;
using Pictures::Picture;
using Pictures::Snapshot;

const int W = Pictures::Width, H = Pictures::Height;

void SavePng(const char* name) {
  std::string path = std::string(PNG_DIR) + "/" + name;
  ASSERT_TRUE(WriteScreenPng(path.c_str())) << path;
}

// Texts as the operator must see them, in code page 866, written out byte by byte.
#define RUN "\x87\xA0\xAF\xE3\xE1\xE2\xA8\xE2\xEC "          // "Запустить "
#define INSTALL "\x93\xE1\xE2\xA0\xAD\xAE\xA2\xA8\xE2\xEC "  // "Установить "
const char* const kLabels[5] = {RUN "Partition Magic 8.0", RUN "Volcov Commander",
                                INSTALL "Windows 95", INSTALL "Windows 98",
                                INSTALL "Windows Millennium Edition"};
// "Программу написал: "
const char kCreditWords[] = "\x8F\xE0\xAE\xA3\xE0\xA0\xAC\xAC\xE3 \xAD\xA0\xAF\xA8\xE1\xA0\xAB: ";
// "                               * * * ЭТО DOS * * *"
const char kShellLine1[] = "                               * * * \x9D\x92\x8E DOS * * *";
// " Запущен файл A:\COMMAND.COM , для возврата в меню введите EXIT"
const char kShellLine2[] =
    " \x87\xA0\xAF\xE3\xE9\xA5\xAD \xE4\xA0\xA9\xAB A:\\COMMAND.COM , \xA4\xAB\xEF "
    "\xA2\xAE\xA7\xA2\xE0\xA0\xE2\xA0 \xA2 \xAC\xA5\xAD\xEE \xA2\xA2\xA5\xA4\xA8\xE2\xA5 EXIT";

u8 HatchPixel(int x, int y) { return Pictures::PatternPixel(x, y, XHatchFill, LightCyan); }

// The item highlighted at each repaint of the list, read from the bars drawn: the list
// area starts a repaint, a highlight bar names its item; 0 for a repaint without one.
std::vector<int> Highlights() {
  std::vector<int> h;
  for (const Hooks::BarCall& b : Hooks::Bars()) {
    if (b == Hooks::BarCall{90, 120, 550, 265})
      h.push_back(0);
    else if (!h.empty() && b.x1 == 90 && b.x2 == 550 && b.y2 - b.y1 == 25 && (b.y1 - 90) % 30 == 0)
      h.back() = (b.y1 - 90) / 30;
  }
  return h;
}

using Hooks::StartToTheTitle;

class Menu : public ::testing::Test {
 protected:
  void SetUp() override {
    StartToTheTitle();
    title_ = Snapshot();
    Hooks::Bars().clear();
  }
  void TearDown() override { CloseGraph(); }
  Picture title_;
};

// ---- selection menu: keys ----

struct KeyCase {
  const char* what;
  std::vector<Key> before;  // typed before the call
  std::vector<Key> later;   // typed one by one while the menu waits
  int result;
  std::vector<int> highlights;
};

// Test names show the case, not the bytes of the structure.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.what; }

class MenuKeys : public Menu, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(MenuKeys, ResultAndRepaints) {
  const KeyCase& c = GetParam();
  Hooks::TypeNow(c.before);
  Hooks::TypeLater(c.later);
  int result = -1;
  try {
    result = RunSelectionMenu();
  } catch (Hooks::KeysRanOut&) {
    FAIL() << c.what << ": the menu still waits for a key";
  }
  EXPECT_EQ(result, c.result) << c.what;
  EXPECT_EQ(Highlights(), c.highlights) << c.what;
}

const Key kDown = Extended(kScanDown), kUp = Extended(kScanUp);
const Key kEnter = Char('\r'), kEsc = Char('\x1b');

INSTANTIATE_TEST_SUITE_P(
    Table, MenuKeys,
    ::testing::Values(
        KeyCase{"Enter", {}, {kEnter}, 1, {1}},
        KeyCase{"down, Enter", {}, {kDown, kEnter}, 2, {1, 2}},
        KeyCase{"up from item 1 wraps to 5", {}, {kUp, kEnter}, 5, {1, 5}},
        KeyCase{"down from item 5 wraps to 1", {}, {kDown, kDown, kDown, kDown, kDown, kEnter}, 1,
                {1, 2, 3, 4, 5, 1}},
        KeyCase{"down twice, up", {}, {kDown, kDown, kUp, kEnter}, 2, {1, 2, 3, 2}},
        KeyCase{"capital P and H", {}, {Char('P'), Char('P'), Char('H'), kEnter}, 2, {1, 2, 3, 2}},
        KeyCase{"small h and p, F1: nothing, no repaint", {},
                {Char('h'), Char('p'), Extended(kScanF1), Char('x'), kEnter}, 1, {1}},
        KeyCase{"Escape", {}, {kDown, kEsc}, 0, {1, 2}},
        KeyCase{"Ctrl-C is a key: nothing", {}, {Char('\x03'), kDown, kEnter}, 2, {1, 2}},
        KeyCase{"Enter typed before", {kEnter}, {}, 1, {1}},
        KeyCase{"Escape typed before: list without a bar", {kEsc}, {}, 0, {0}},
        KeyCase{"capital P typed before moves the first highlight", {Char('P')}, {kEnter}, 2, {2}},
        KeyCase{"capital H typed before moves it up to 5", {Char('H')}, {kEnter}, 5, {5}},
        KeyCase{"cursor down typed before: shown on 1 first", {kDown}, {kEnter}, 2, {1, 2}},
        KeyCase{"three cursor downs typed before move by one", {kDown, kDown, kDown}, {kEnter}, 2,
                {1, 2}},
        KeyCase{"Enter behind P typed before is dropped", {Char('P'), kEnter}, {kEnter}, 2, {2}}));

TEST_F(Menu, CtrlBreakWhileWaitingEndsWith255) {
  Hooks::TypeLater({kDown, Hooks::Break()});
  EXPECT_EXIT(RunSelectionMenu(), ::testing::ExitedWithCode(255), "");
}

// ---- selection menu: picture ----

TEST_F(Menu, PictureOfFrameListAndHighlight) {
  Hooks::TypeLater({kDown, kEnter});
  ASSERT_EQ(RunSelectionMenu(), 2);
  Picture p = Snapshot();
  SavePng("menu_item2.png");
  EXPECT_EQ(MemPalette(0), 0x39) << "pixel value 0 shows light blue after SetBkColor(9)";

  int bad = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      u8 v = p[y * W + x];
      bool inFrame = x >= 80 && x <= 560 && y >= 100 && y <= 280;
      if (!inFrame) {
        bad += v != title_[y * W + x];  // the title around the frame stays
      } else if (x == 80 || x == 560 || y == 100 || y == 280) {
        bad += v != Blue;  // the outline repainted blue
      } else if (x < 85 || x > 555 || y < 105 || y > 275) {
        bad += v != HatchPixel(x, y);  // the 4-pixel cross-hatched band
      } else if (x < 90 || x > 550 || y < 120 || y > 265) {
        bad += v != Blue;  // the panel around the list
      } else if (y >= 150 && y <= 175) {
        bad += v != LightCyan && v != Red;  // item 2's bar: red label on light cyan
      } else {
        bad += v != Blue && v != Yellow;  // yellow labels on blue
      }
    }
  EXPECT_EQ(bad, 0);

  // Each label: its text centred on (320, label row), yellow, red on the bar.
  for (int k = 1; k <= 5; ++k) {
    std::vector<bool> ink = Ink(kLabels[k - 1], SmallFont, 7, CenterText, CenterText, 320, 100 + 30 * k);
    int top = k == 1 ? 106 : 90 + 30 * k - 4, bottom = 90 + 30 * k + 29;
    EXPECT_EQ(InkDifferences(p, ink, k == 2 ? Red : Yellow, 86, top, 554, bottom), 0) << "item " << k;
  }
}

TEST_F(Menu, SecondCallDrawsAsTheFirst) {
  Hooks::TypeLater({kEnter});
  RunSelectionMenu();
  Picture first = Snapshot();
  Hooks::TypeLater({kDown, kDown, kDown, kEnter});
  ASSERT_EQ(RunSelectionMenu(), 4);
  Hooks::TypeLater({kEnter});
  ASSERT_EQ(RunSelectionMenu(), 1);
  EXPECT_TRUE(Snapshot() == first);
}

// The frame over the title as the menu draws it, looked at just before the list goes
// on: a band of cross-hatch, light cyan on light blue pixels of value 0, four pixels
// wide around a solid blue panel; the rest of the title as it was.
TEST_F(Menu, FrameLeavesAHatchedBand) {
  Picture frame;
  int status = 1, background = -1;
  Hooks::OnBar([&](const Hooks::BarCall& b) {
    if (b == Hooks::BarCall{90, 120, 550, 265} && frame.empty()) {
      frame = Snapshot();
      status = GraphResult();
      background = MemPalette(0);
    }
  });
  Hooks::TypeLater({kEnter});
  ASSERT_EQ(RunSelectionMenu(), 1);
  ASSERT_FALSE(frame.empty()) << "no list drawn";
  EXPECT_EQ(background, 57);
  int errors = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      u8 want = title_[y * W + x];
      if (x >= 80 && x <= 560 && y >= 100 && y <= 280) {
        bool outline = x == 80 || x == 560 || y == 100 || y == 280;
        bool panel = x >= 85 && x <= 555 && y >= 105 && y <= 275;
        want = outline || panel ? static_cast<u8>(Blue) : HatchPixel(x, y);
      }
      errors += frame[y * W + x] != want;
    }
  EXPECT_EQ(errors, 0);
  EXPECT_EQ(status, grOk);
  SavePng("menu_frame.png");
}

// The frame drawn by a second call over the list of the first, whose yellow labels
// cut its region into many runs: outside the panel it comes out as the first left it.
TEST_F(Menu, FrameAgainOverTheList) {
  Hooks::TypeLater({kDown, kEnter});
  ASSERT_EQ(RunSelectionMenu(), 2);
  Picture first = Snapshot();
  Picture second;
  int status = 1;
  Hooks::OnBar([&](const Hooks::BarCall& b) {
    if (b == Hooks::BarCall{90, 120, 550, 265} && second.empty()) {
      second = Snapshot();
      status = GraphResult();
    }
  });
  Hooks::TypeLater({kEnter});
  RunSelectionMenu();
  ASSERT_FALSE(second.empty()) << "no list drawn";
  int errors = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      bool panel = x >= 85 && x <= 555 && y >= 105 && y <= 275;
      if (!panel) errors += first[y * W + x] != second[y * W + x];
    }
  EXPECT_EQ(errors, 0);
  std::printf("second frame fill: status %d\n", status);
}

// ---- title screen ----

TEST_F(Menu, TitlePicture) {
  SavePng("title.png");
  const Picture& p = title_;
  // The "@" and the brand line within their boxes, the credit line's light cyan low
  // down from column 15; everything else stays blue, so no seed spilt its fill.
  int atMinX = W, atMaxX = -1, atMinY = H, atMaxY = -1, brandMinX = W, brandMaxX = -1, brandMaxY = -1;
  int creditMinX = W, creditMinY = H, creditMaxY = -1, stray = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      u8 v = p[y * W + x];
      if (v == Blue) continue;
      if (y < 100 && x < 150 && v == White) {
        atMinX = std::min(atMinX, x), atMaxX = std::max(atMaxX, x);
        atMinY = std::min(atMinY, y), atMaxY = std::max(atMaxY, y);
      } else if (y < 100 && x >= 150 && (v == White || v == LightGreen)) {
        brandMinX = std::min(brandMinX, x), brandMaxX = std::max(brandMaxX, x);
        brandMaxY = std::max(brandMaxY, y);
      } else if (v == LightCyan) {
        creditMinX = std::min(creditMinX, x);
        creditMinY = std::min(creditMinY, y), creditMaxY = std::max(creditMaxY, y);
      } else {
        ++stray;
      }
    }
  EXPECT_EQ(stray, 0) << "pixels neither blue nor of the three texts";
  EXPECT_GE(atMinX, 78);
  EXPECT_LE(atMaxX, 145);
  EXPECT_GE(atMinY, 5);
  EXPECT_LE(atMaxY, 72);
  EXPECT_GE(brandMinX, 153);
  EXPECT_LE(brandMaxX, 595);
  EXPECT_EQ(brandMaxY, 58) << "brand line baseline";
  EXPECT_GE(creditMinX, 15);
  EXPECT_LE(creditMinX, 17);
  EXPECT_GE(creditMinY, 459 - 8);
  EXPECT_LE(creditMaxY, 459 + 2);
  // Every seed's region got its fill colour: the "@" strokes white, then the brand line's
  // letters light green, and no two seeds in one region (that would leave a letter empty).
  ASSERT_EQ(sizeof BrandSeeds / sizeof BrandSeeds[0], 15u);
  for (int i = 0; i < 15; ++i) {
    const Seed& s = BrandSeeds[i];
    EXPECT_EQ(s.colour, i < 2 ? White : LightGreen) << "seed " << i + 1;
    EXPECT_EQ(p[s.y * W + s.x], s.colour) << "seed " << i + 1 << " at " << s.x << "," << s.y;
  }
  std::vector<int> region(W * H, 0);
  for (int i = 2; i < 15; ++i) {
    int start = BrandSeeds[i].y * W + BrandSeeds[i].x;
    EXPECT_EQ(region[start], 0) << "seeds " << region[start] << " and " << i + 1 << " share a region";
    if (region[start] != 0 || p[start] != LightGreen) continue;
    std::vector<int> todo{start};
    region[start] = i + 1;
    while (!todo.empty()) {
      int at = todo.back();
      todo.pop_back();
      int x = at % W, y = at / W;
      for (int n : {x > 0 ? at - 1 : -1, x < W - 1 ? at + 1 : -1, y > 0 ? at - W : -1, y < H - 1 ? at + W : -1})
        if (n >= 0 && p[n] == LightGreen && region[n] == 0) region[n] = i + 1, todo.push_back(n);
    }
  }

  // The outlines stand where the placement rules put them: "@" at column 80 on baseline
  // 97, the brand line at column 153 on baseline 58 (top justification, h = 59 font units).
  std::vector<bool> at = Ink("@", SimplexFont, 9, LeftText, BottomText, 80, 97);
  std::vector<bool> brand = Ink("vexa - service", SimplexFont, 5, LeftText, BottomText, 153, 58);
  int atMissing = 0, brandDiff = 0;
  for (int i = 0; i < W * H; ++i) {
    atMissing += at[i] && p[i] != White;
    if (i / W < 100 && i % W >= 150) brandDiff += brand[i] != (p[i] == White);
  }
  EXPECT_EQ(atMissing, 0) << "outline pixels of the @ sign not white";
  EXPECT_EQ(brandDiff, 0) << "white pixels of the brand line other than its outlines";

  // The credit line: the fixed words around the build's name and address.
  std::string credit = std::string(kCreditWords) + KERBEL_AUTHOR_NAME + ",  e-mail: " + KERBEL_AUTHOR_EMAIL;
  std::vector<bool> ink = Ink(credit.c_str(), SmallFont, 4, LeftText, BottomText, 15, 459);
  EXPECT_EQ(InkDifferences(p, ink, LightCyan, 0, 400, W - 1, H - 1), 0);
}

// The title looked at around each of its fills: the outlines before the first (the
// "@" within its box), then each seed's fill paints exactly the region it lies in, and
// the open background outside every glyph outline is still blue after the last.
TEST_F(Menu, TitleSeedsFillOnlyTheirLetters) {
  std::vector<Picture> before, after;
  std::vector<Hooks::FillCall> fills;
  Hooks::OnFill([&](const Hooks::FillCall& f, bool done) {
    (done ? after : before).push_back(Snapshot());
    if (!done) fills.push_back(f);
    if (!done && fills.size() == 1) SavePng("title_outlines.png");
  });
  StartGraphics();
  ShowTitleScreen();
  Hooks::OnFill(nullptr);
  const size_t seeds = sizeof BrandSeeds / sizeof BrandSeeds[0];
  ASSERT_EQ(fills.size(), seeds);
  ASSERT_EQ(after.size(), seeds);

  const Picture& outlines = before[0];
  Pictures::Box at = Pictures::BoundingBox(
      outlines, [](int x, int y, u8 v) { return x < 150 && y < 100 && v != Blue; });
  EXPECT_GE(at.x1, 78);
  EXPECT_LE(at.x2, 146);
  EXPECT_GE(at.y1, 4);
  EXPECT_LE(at.y2, 73);

  Pictures::Mask background = Pictures::Region(outlines, 0, 479, White);
  for (size_t i = 0; i < seeds; ++i) {
    const Seed& s = BrandSeeds[i];
    SCOPED_TRACE(testing::Message() << "seed " << s.x << ", " << s.y);
    EXPECT_EQ(fills[i].x, s.x);
    EXPECT_EQ(fills[i].y, s.y);
    EXPECT_EQ(fills[i].border, White);
    ASSERT_NE(White, before[i][s.y * W + s.x]) << "seed on an outline";
    ASSERT_FALSE(background[s.y * W + s.x]) << "seed in the open background";
    Pictures::Mask region = Pictures::Region(before[i], s.x, s.y, White);
    EXPECT_EQ(Pictures::FillErrors(before[i], after[i], region, SolidFill, s.colour), 0);
  }
  int leaked = 0;
  for (int i = 0; i < W * H; ++i) leaked += background[i] && after.back()[i] != Blue;
  EXPECT_EQ(leaked, 0);
  EXPECT_EQ(GraphResult(), grOk);
  SavePng("title_filled.png");
}

// ---- launcher ----

std::vector<std::string> Paths() {
  std::vector<std::string> out;
  for (const ExecTwin::Attempt& a : ExecTwin::Log()) {
    out.push_back(a.path);
    EXPECT_EQ(a.tail, "") << a.path;
  }
  return out;
}

std::vector<std::string> Candidates(char from, char to, const char* rel) {
  std::vector<std::string> out;
  for (char d = from; d >= to; --d) out.push_back(std::string(1, d) + ":\\" + rel);
  return out;
}

TEST_F(Menu, LaunchStartsFromTheFirstDriveAndThenAFreshMenu) {
  std::vector<size_t> barsAtStarts;
  auto note = [&] { barsAtStarts.push_back(Hooks::Bars().size()); };
  ExecTwin::AddProgram("F:\\WIN95\\SETUP.EXE", 0, note);
  ExecTwin::AddProgram("D:\\WIN95\\SETUP.EXE", 0, note);
  // The fresh copy ends (Ctrl-Break in its menu) leaving its own picture in graphics,
  // pixel value 0 shown light blue.
  ExecTwin::AddProgram("A:\\KERBEL.EXE", 255, [&] {
    note();
    for (int x = 0; x < W; ++x) MemSetPixel(x, 300, LightGrey);
    SetBkColor(9);
  });
  LaunchTool("WIN95\\setup.exe");
  std::vector<std::string> want = Candidates('Z', 'F', "WIN95\\setup.exe");
  want.push_back("A:\\kerbel.exe");
  EXPECT_EQ(Paths(), want);
  EXPECT_EQ(barsAtStarts, (std::vector<size_t>{0, 0})) << "nothing is drawn before the starts";
  EXPECT_EQ(ConsoleTwin::DelayCalls(), 0);
  // When the fresh copy has returned, graphics and title are made anew.
  EXPECT_EQ(MemVideoMode(), 0x12);
  EXPECT_EQ(MemPalette(0), 0) << "default palette again";
  EXPECT_TRUE(Snapshot() == title_);
}

TEST_F(Menu, LaunchFromCAfter23FailuresAndAnExitCodeCountsAsStarted) {
  ExecTwin::SetDrive('D', ExecTwin::Drive::NotReady);
  ExecTwin::AddProgram("C:\\Win98\\setupcor.exe", 3);
  LaunchTool("Win98\\setupcor.exe");  // A:\kerbel.exe missing: not reported
  std::vector<std::string> want = Candidates('Z', 'C', "Win98\\setupcor.exe");
  want.push_back("A:\\kerbel.exe");
  EXPECT_EQ(Paths(), want);
  EXPECT_EQ(ConsoleTwin::DelayCalls(), 0) << "no error bar";
  EXPECT_TRUE(Snapshot() == title_);
}

struct Failure {
  const char* what;
  std::function<void()> setUp;
  const char* line;  // code page 866 = ASCII here
};

void PrintTo(const Failure& f, std::ostream* os) { *os << f.what; }

class LaunchFails : public Menu, public ::testing::WithParamInterface<Failure> {};

TEST_P(LaunchFails, ErrorBarWithTheCodeOfCForFiveSeconds) {
  const Failure& f = GetParam();
  f.setUp();
  Hooks::TypeNow({kEnter});
  ASSERT_EQ(RunSelectionMenu(), 1);  // the menu's text settings are the bar's
  Picture menu = Snapshot();
  Hooks::Bars().clear();
  Picture during;
  Hooks::OnDelay([&](u16) { during = Snapshot(); });
  LaunchTool("PMAGIC80\\pqmagic.exe");

  EXPECT_EQ(Paths(), Candidates('Z', 'C', "PMAGIC80\\pqmagic.exe")) << f.what;
  EXPECT_EQ(ConsoleTwin::DelayCalls(), 1);
  EXPECT_EQ(ConsoleTwin::DelayTotal(), 5000u);
  EXPECT_EQ(ConsoleTwin::KeysWaiting(), 0);
  EXPECT_EQ(Hooks::Bars(), (std::vector<Hooks::BarCall>{{90, 290, 550, 315}, {90, 290, 550, 315}}));
  EXPECT_TRUE(Snapshot() == menu) << "the bar painted blue again";

  ASSERT_FALSE(during.empty());
  int bad = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      bool inBar = x >= 90 && x <= 550 && y >= 290 && y <= 315;
      u8 v = during[y * W + x];
      bad += inBar ? (v != Red && v != Yellow) : v != menu[y * W + x];
    }
  EXPECT_EQ(bad, 0);
  std::vector<bool> ink = Ink(f.line, SmallFont, 7, CenterText, CenterText, 320, 300);
  EXPECT_EQ(InkDifferences(during, ink, Yellow, 90, 290, 550, 315), 0) << f.what << ": " << f.line;
}

INSTANTIATE_TEST_SUITE_P(
    Table, LaunchFails,
    ::testing::Values(
        Failure{"no such folder on C:", [] { ExecTwin::SetDrive('C', ExecTwin::Drive::Ready); },
                "ERROR - 3 !!!"},
        Failure{"folder without the file", [] { ExecTwin::AddDirectory("C:\\PMAGIC80"); },
                "ERROR - 2 !!!"},
        Failure{"C: not ready", [] { ExecTwin::SetDrive('C', ExecTwin::Drive::NotReady); },
                "ERROR - 152 !!!"},
        Failure{"on D: but too big, C: without it: C:'s code",
                [] {
                  ExecTwin::AddFile("D:\\PMAGIC80\\PQMAGIC.EXE", 8);
                  ExecTwin::SetDrive('C', ExecTwin::Drive::Ready);
                },
                "ERROR - 3 !!!"},
        Failure{"no drive C:", [] {}, "ERROR - 15 !!!"}));

TEST_F(Menu, KeysTypedDuringTheErrorBarWaitForTheMenu) {
  ExecTwin::SetDrive('C', ExecTwin::Drive::Ready);
  Hooks::TypeNow({kEnter});
  ASSERT_EQ(RunSelectionMenu(), 1);
  Hooks::OnDelay([](u16) { Hooks::TypeNow({Char('P')}); });
  LaunchTool("PMAGIC80\\pqmagic.exe");
  EXPECT_EQ(ConsoleTwin::KeysWaiting(), 1);
  Hooks::Bars().clear();
  Hooks::TypeLater({kEnter});
  EXPECT_EQ(RunSelectionMenu(), 2) << "the P typed during the bar moves the first highlight";
  EXPECT_EQ(Highlights(), (std::vector<int>{2}));
}

// ---- dispatcher, DOS shell, main cycle ----

struct ShellScreen {
  std::string text;
  std::string cells;
  u8 column, row, textAttr;
  int videoMode;
  std::string glyphs[256];  // loaded for each code, empty where the BIOS's own shows
};

ShellScreen Look() {
  ShellScreen s{ConsoleTwin::Text(), ConsoleTwin::CellBytes(), ConsoleTwin::CursorColumn(),
                ConsoleTwin::CursorRow(), Crt::TextAttr, MemVideoMode(), {}};
  for (int c = 0; c < 256; ++c) s.glyphs[c] = ConsoleTwin::LoadedGlyph(static_cast<u8>(c));
  return s;
}

// The glyph of a code in the linked text font; empty when the font leaves it alone.
std::string TextFontGlyph(u8 code) {
  for (u16 i = 0; i < Cp866TextFont.runCount; ++i) {
    const TextFontRun& r = Cp866TextFont.runs[i];
    if (code >= r.first && code < r.first + r.count)
      return std::string(reinterpret_cast<const char*>(Cp866TextFont.glyphs) + r.offset +
                             (code - r.first) * kTextFontRows, kTextFontRows);
  }
  return "";
}

std::string Row(const std::string& text, int row) { return text.substr(row * 81, 80); }
std::string Padded(const char* s) { return std::string(s) + std::string(80 - std::string(s).size(), ' '); }

// Each choice hands its own tool path to the launcher, as typed: with the tool on no
// drive every candidate from Z: to C: is tried, then Escape starts the shell.
TEST(Dispatcher, EachChoiceStartsItsToolPath) {
  const struct {
    int choice;
    const char* path;
  } cases[] = {
      {1, "PMAGIC80\\pqmagic.exe"}, {2, "vc\\vc.exe"},           {3, "WIN95\\setup.exe"},
      {4, "Win98\\setupcor.exe"},   {5, "WinME\\setupcor.exe"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "choice " << c.choice);
    StartToTheTitle();
    std::vector<Key> keys(c.choice - 1, kDown);
    keys.push_back(kEnter);
    keys.push_back(kEsc);
    Hooks::TypeLater(keys);
    RunDispatcher();
    std::vector<std::string> want = Candidates('Z', 'C', c.path);
    want.push_back("A:\\command.com");
    EXPECT_EQ(Paths(), want);
  }
}

TEST(MainCycle, ShellScreenThenGraphicsAndTitleAgain) {
  ConsoleTwin::Reset(3, 0xCA);  // the blink bit is dropped at start: attribute 4Ah
  ExecTwin::Reset();
  Hooks::Reset();
  Crt::ConsoleInit();
  RegisterLinkedGraphics();
  std::vector<ShellScreen> visits;
  ExecTwin::AddProgram("A:\\COMMAND.COM", 0, [&] { visits.push_back(Look()); });
  std::vector<Picture> seen;
  std::vector<int> modes;
  Hooks::OnTyping([&] {
    seen.push_back(Snapshot());
    modes.push_back(MemVideoMode());
  });

  Hooks::TypeLater({kEsc});
  RunMainCycleTurn();
  ASSERT_EQ(visits.size(), 1u);
  Hooks::TypeLater({kEsc});
  RunMainCycleTurn();
  ASSERT_EQ(visits.size(), 2u);
  EXPECT_EQ(Paths(), (std::vector<std::string>{"A:\\command.com", "A:\\command.com"}));

  for (int v = 0; v < 2; ++v) {
    const ShellScreen& s = visits[v];
    SCOPED_TRACE(v == 0 ? "first visit" : "second visit");
    EXPECT_EQ(s.videoMode, 3) << "graphics left before the shell";
    EXPECT_EQ(Row(s.text, 0), Padded(""));
    EXPECT_EQ(Row(s.text, 1), Padded(kShellLine1));
    EXPECT_EQ(Row(s.text, 2), Padded(kShellLine2));
    for (int r = 3; r < 25; ++r) EXPECT_EQ(Row(s.text, r), Padded("")) << "row " << r + 1;
    u8 blank = v == 0 ? 0x1A : 0x1E;  // the first clears with the start's foreground
    for (int i = 0; i < 2000; ++i) {
      int r = i / 80, c = i % 80;
      u8 attr = static_cast<u8>(s.cells[2 * i + 1]);
      bool written = (r == 1 && c < 50) || (r == 2 && c < 63);
      EXPECT_EQ(attr, written ? 0x1F : blank) << "row " << r + 1 << " column " << c + 1;
      if (attr != (written ? 0x1F : blank)) break;
    }
    EXPECT_EQ(s.column, 0);
    EXPECT_EQ(s.row, 4) << "the shell starts on row 5";
    EXPECT_EQ(s.textAttr, 0x1E) << "yellow on blue for the shell";
    // The code page 866 letters of both lines show in the text font, loaded before the
    // shell started; codes the font leaves alone keep the BIOS's glyphs.
    for (const char* line : {kShellLine1, kShellLine2})
      for (const char* p = line; *p; ++p) {
        const u8 code = static_cast<u8>(*p);
        EXPECT_EQ(s.glyphs[code], TextFontGlyph(code)) << "code " << int(code);
        if (code >= 0x80) {
          EXPECT_FALSE(s.glyphs[code].empty()) << "code " << int(code);
        }
      }
    EXPECT_TRUE(s.glyphs['A'].empty());
  }
  EXPECT_EQ(ConsoleTwin::FontLoads(), 2 * Cp866TextFont.runCount) << "the font at each visit";
  // Each turn started graphics and drew the title afresh, then the menu on item 1.
  EXPECT_EQ(modes, (std::vector<int>{0x12, 0x12}));
  int fullScreenBars = 0;
  for (const Hooks::BarCall& b : Hooks::Bars()) fullScreenBars += b == Hooks::BarCall{0, 0, 639, 479};
  EXPECT_EQ(fullScreenBars, 2);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_TRUE(seen[0] == seen[1]);
  EXPECT_EQ(Highlights(), (std::vector<int>{1, 1}));
}

TEST(MainCycle, AfterALaunchTheScreenIsMadeAnewForTheMenu) {
  ConsoleTwin::Reset();
  ExecTwin::Reset();
  Hooks::Reset();
  Crt::ConsoleInit();
  RegisterLinkedGraphics();
  int modeDuringTool = -1;
  // The tool leaves text mode and a scrawl; the fresh copy of the menu cannot start.
  ExecTwin::AddProgram("D:\\WIN95\\SETUP.EXE", 0, [&] {
    modeDuringTool = MemVideoMode();
    for (int x = 0; x < W; ++x) MemSetPixel(x, 200, LightGrey);
    MemSetVideoMode(3);
  });
  std::vector<Picture> seen;
  std::vector<int> modes;
  Hooks::OnTyping([&] {
    seen.push_back(Snapshot());
    modes.push_back(MemVideoMode());
  });
  // Item 3, then item 1 whose tool is nowhere (error bar), then Escape to the shell,
  // which is missing on A: and is not reported.
  Hooks::TypeLater({kDown, kDown, kEnter, kEnter, kEsc});
  RunMainCycleTurn();
  std::vector<std::string> want = Candidates('Z', 'D', "WIN95\\setup.exe");
  want.push_back("A:\\kerbel.exe");
  for (const std::string& c : Candidates('Z', 'C', "PMAGIC80\\pqmagic.exe")) want.push_back(c);
  want.push_back("A:\\command.com");
  EXPECT_EQ(Paths(), want);
  EXPECT_EQ(modeDuringTool, 0x12) << "graphics stay on around a start";
  EXPECT_EQ(ConsoleTwin::DelayTotal(), 5000u);
  EXPECT_EQ(Highlights(), (std::vector<int>{1, 2, 3, 1, 1}));
  // Seen before Down, Down, Enter (the first menu), Enter (after the tool), Escape
  // (after the error bar): the same title and menu on item 1 in graphics each time.
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(modes, (std::vector<int>(5, 0x12)));
  EXPECT_TRUE(seen[3] == seen[0]) << "after the tool";
  EXPECT_TRUE(seen[4] == seen[0]) << "after the error bar";
}

TEST(MainCycle, HeapTooSmallForTheWorkBufferEndsWithCode1AtTheTitle) {
  // No fallback and no message of the menu's own: the graphics layer ends the program
  // at the first drawing call after the failed start.
  EXPECT_EXIT(
      {
        ConsoleTwin::Reset();
        ExecTwin::Reset();
        Hooks::Reset();
        GetMem(static_cast<u16>(MaxAvail() - (GraphBufSize - 1)));
        ProgramMain();
      },
      ::testing::ExitedWithCode(1), "^$");
}

// The operator's view of the same failure: the graphics layer's one line on standard
// output (sent to the death test's stderr here) and exit code 1, nothing else.
TEST(MainCycle, HeapTooSmallShowsTheGraphicsLayersMessage) {
  EXPECT_EXIT(
      {
        dup2(2, 1);
        ConsoleTwin::Reset();
        ExecTwin::Reset();
        Hooks::Reset();
        GetMem(static_cast<u16>(MaxAvail() - (GraphBufSize - 1)));
        ProgramMain();
      },
      ::testing::ExitedWithCode(1),
      "^BGI Error: Graphics not initialized \\(use InitGraph\\)\r\n$");
}

TEST(MainCycle, ProgramRunsUntilCtrlBreak) {
  // The shell comes and goes; the cycle goes on until Ctrl-Break in the menu.
  EXPECT_EXIT(
      {
        ConsoleTwin::Reset();
        ExecTwin::Reset();
        Hooks::Reset();
        int turns = 0;
        ExecTwin::AddProgram("A:\\COMMAND.COM", 0, [&] { std::fprintf(stderr, "shell %d\n", ++turns); });
        Hooks::TypeLater({kEsc, kEsc, kDown, Hooks::Break()});
        ProgramMain();
      },
      ::testing::ExitedWithCode(255), "shell 1\nshell 2");
}

// ---- Ctrl-Break around the programs the menu starts ----

// Where a Ctrl-Break comes, and whether it ends the copy: one ends it only when no
// program has run since (before a start, or in a start that failed); once a program
// has run, nothing of the break is left, neither the console's note nor the BIOS flag.
struct StartBreakCase {
  const char* what;
  bool shell;           // Escape's shell; otherwise item 1's tool, which is on C:
  const char* at;       // the start (path as passed) during which the break comes
  bool whileItRuns;     // while that program runs; otherwise while DOS looks for or loads it
  bool freshCopyThere;  // A:\KERBEL.EXE (and A:\COMMAND.COM) can be started
  bool ends;            // the copy ends with 255
  int starts;           // the starts made, the one during which the break came included
};

void PrintTo(const StartBreakCase& c, std::ostream* os) { *os << c.what; }

class StartBreaks : public ::testing::TestWithParam<StartBreakCase> {};

const char kTool[] = "C:\\PMAGIC80\\pqmagic.exe";

// The starts as the menu makes them, on standard error for the death tests.
std::string StartsUpTo(int count, bool shell) {
  std::vector<std::string> all = Candidates('Z', 'C', "PMAGIC80\\pqmagic.exe");
  all.push_back("A:\\kerbel.exe");
  if (shell) all = {"A:\\command.com"};
  std::string out;
  for (int i = 0; i < count; ++i) out += "start " + all[i] + "\n";
  std::string regex;  // the paths' backslashes taken literally
  for (char ch : out) regex += ch == '\\' ? std::string("\\\\") : std::string(1, ch);
  return regex;
}

void Prepare(const StartBreakCase& c) {
  StartToTheTitle();
  std::function<void()> breakNow = [] { ConsoleTwin::BreakDuringStart(); };
  ExecTwin::AddProgram(kTool, 0, std::string(c.at) == kTool && c.whileItRuns ? breakNow : std::function<void()>());
  if (c.freshCopyThere) {
    for (const char* own : {"A:\\kerbel.exe", "A:\\command.com"})
      ExecTwin::AddProgram(own, 255, std::string(c.at) == own && c.whileItRuns ? breakNow : std::function<void()>());
  }
  ExecTwin::OnAttempt([c](const std::string& path) {
    std::fprintf(stderr, "start %s\n", path.c_str());
    if (path == c.at && !c.whileItRuns) ConsoleTwin::BreakDuringStart();
  });
}

void Start(const StartBreakCase& c) {
  if (c.shell)
    RunDosShell();
  else
    LaunchTool("PMAGIC80\\pqmagic.exe");
}

TEST_P(StartBreaks, EndsTheCopyOnlyBeforeAProgramRuns) {
  const StartBreakCase& c = GetParam();
  if (c.ends) {
    // The attempts come out on standard error: none after the break.
    EXPECT_EXIT(
        {
          Prepare(c);
          AddExitProc([] { std::fprintf(stderr, "flag %d\n", ConsoleTwin::BiosBreakFlag()); });
          Start(c);
        },
        ::testing::ExitedWithCode(255), "^" + StartsUpTo(c.starts, c.shell) + "flag 0\n$")
        << c.what;
    return;
  }
  Prepare(c);
  Start(c);
  EXPECT_EQ(static_cast<int>(ExecTwin::Log().size()), c.starts) << c.what;
  EXPECT_FALSE(ConsoleTwin::BiosBreakFlag()) << c.what << ": the BIOS break flag is cleared";
  // The menu that comes back answers its keys instead of ending at its first check
  // (after the shell, the main cycle starts graphics first).
  if (c.shell) StartGraphics();
  Hooks::TypeLater({kDown, kEnter});
  int choice = -1;
  EXPECT_EXIT(
      {
        choice = RunSelectionMenu();
        std::fprintf(stderr, "choice %d\n", choice);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "choice 2\n$")
      << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, StartBreaks,
    ::testing::Values(
        StartBreakCase{"while DOS looks on Z:", false, "Z:\\PMAGIC80\\pqmagic.exe", false, true,
                       true, 1},
        StartBreakCase{"while DOS looks on D:", false, "D:\\PMAGIC80\\pqmagic.exe", false, true,
                       true, 23},
        StartBreakCase{"while DOS loads the tool, which then runs", false, kTool, false, true,
                       false, 25},
        StartBreakCase{"while the tool runs", false, kTool, true, true, false, 25},
        StartBreakCase{"while DOS loads the fresh copy", false, "A:\\kerbel.exe", false, true,
                       false, 25},
        StartBreakCase{"in the fresh copy", false, "A:\\kerbel.exe", true, true, false, 25},
        StartBreakCase{"while the fresh copy fails to start", false, "A:\\kerbel.exe", false,
                       false, true, 25},
        StartBreakCase{"while DOS loads the shell", true, "A:\\command.com", false, true, false, 1},
        StartBreakCase{"while the shell runs", true, "A:\\command.com", true, true, false, 1},
        StartBreakCase{"while the shell fails to start", true, "A:\\command.com", false, false,
                       true, 1}));

TEST(StartBreak, ABreakNotedBeforeTheSearchEndsTheCopyBeforeAnyStart) {
  EXPECT_EXIT(
      {
        StartToTheTitle();
        ExecTwin::AddProgram(kTool);
        ExecTwin::OnAttempt([](const std::string& path) { std::fprintf(stderr, "start %s\n", path.c_str()); });
        ConsoleTwin::BreakDuringStart();  // noted after the menu's last key check
        LaunchTool("PMAGIC80\\pqmagic.exe");
      },
      ::testing::ExitedWithCode(255), "^$");
}

TEST(StartBreak, ABreakLeftFromBeforeTheMenuStartedEndsNothing) {
  // Left set by an earlier program; the search's failed starts must not take it.
  ConsoleTwin::Reset();
  ExecTwin::Reset();
  Hooks::Reset();
  ConsoleTwin::LeaveBiosBreakFlag();
  Crt::ConsoleInit();
  RegisterLinkedGraphics();
  StartGraphics();
  ShowTitleScreen();
  ExecTwin::AddProgram(kTool);
  ExecTwin::AddProgram("A:\\kerbel.exe");
  LaunchTool("PMAGIC80\\pqmagic.exe");
  EXPECT_EQ(ExecTwin::Log().size(), Candidates('Z', 'C', "PMAGIC80\\pqmagic.exe").size() + 1);
  EXPECT_FALSE(ConsoleTwin::BiosBreakFlag());
}

}  // namespace
