// The menu of any item count over the host twins, built with one menu file's table per
// program: each screen pixel for pixel against a rendering made from the menu's layout
// rules (menu/layout.h), the wrap at the first and last item, the tool and its command
// tail started for each choice, and the error bar below the frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "menu/items.h"
#include "menu/kerbel.h"
#include "menu/launcher.h"
#include "menu/layout.h"
#include "menu/selmenu.h"
#include "menu/tests/hooks.h"
#include "menu/title.h"
#include "platform/console/console.h"
#include "platform/console/host/console_twin.h"
#include "platform/exec/host/exec_twin.h"
#include "platform/graph/graph.h"
#include "platform/graph/host/memfb.h"
#include "testsupport/picture.h"

namespace {

using Pictures::Picture;

// The rules of the screen, written out here on their own, not taken from the program's
// layout: bars 26 rows high and 30 apart from rows 120..145, from column 90 to 550,
// labels centred on column 320 and 10 rows below their bar's top; the frame's outline
// 15 rows below the last bar, the panel 5 inside it, the error bar 10 rows below the
// frame, 26 rows high, its text 10 rows below its top.
constexpr int kBarLeft = 90, kBarRight = 550, kLabelX = 320, kLabelSize = 7;
constexpr int kFrameLeft = 80, kFrameTop = 100, kFrameRight = 560;
int BarTop(int k) { return 120 + 30 * (k - 1); }
int BarBottom(int k) { return BarTop(k) + 25; }
int LabelRow(int k) { return BarTop(k) + 10; }
int FrameBottom(int n) { return BarBottom(n) + 15; }
int PanelBottom(int n) { return FrameBottom(n) - 5; }
int ErrorBarTop(int n) { return FrameBottom(n) + 10; }
int ErrorBarBottom(int n) { return ErrorBarTop(n) + 25; }
int ErrorTextRow(int n) { return ErrorBarTop(n) + 10; }
using MenuLayout::kMaxItems;

const int W = Pictures::Width, H = Pictures::Height;
const Hooks::Key kDown = Hooks::Extended(Hooks::kScanDown), kUp = Hooks::Extended(Hooks::kScanUp);
const Hooks::Key kEnter = Hooks::Char('\r'), kEsc = Hooks::Char('\x1b');

using Hooks::StartToTheTitle;

void Fill(Picture& p, int x1, int y1, int x2, int y2, u8 colour) {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) p[y * W + x] = colour;
}

void PutInk(Picture& p, const char* text, int y, u8 colour) {
  const Pictures::Mask ink = Pictures::Ink(text, SmallFont, kLabelSize, CenterText, CenterText, kLabelX, y);
  for (int i = 0; i < W * H; ++i)
    if (ink[i]) p[i] = colour;
}

// The screen the rules give over the title: the frame of MenuItemCount items, the list
// with `item` highlighted (0: none) and, when code >= 0, the error bar with that code.
// Takes the inks after a fresh graphics start: call it once the pictures are taken.
Picture Rendering(const Picture& title, int item, int code) {
  const int n = MenuItemCount;
  Picture p = title;
  for (int y = kFrameTop; y <= FrameBottom(n); ++y)
    for (int x = kFrameLeft; x <= kFrameRight; ++x) {
      const bool outline = x == kFrameLeft || x == kFrameRight || y == kFrameTop || y == FrameBottom(n);
      p[y * W + x] = outline ? static_cast<u8>(Blue) : Pictures::PatternPixel(x, y, XHatchFill, LightCyan);
    }
  Fill(p, kFrameLeft + 5, kFrameTop + 5, kFrameRight - 5, PanelBottom(n), Blue);
  for (int k = 1; k <= n; ++k) PutInk(p, MenuItems[k - 1].label, LabelRow(k), Yellow);
  if (item > 0) {
    Fill(p, kBarLeft, BarTop(item), kBarRight, BarBottom(item), LightCyan);
    PutInk(p, MenuItems[item - 1].label, LabelRow(item), Red);
  }
  if (code >= 0) {
    Fill(p, kBarLeft, ErrorBarTop(n), kBarRight, ErrorBarBottom(n), Red);
    PutInk(p, ("ERROR - " + std::to_string(code) + " !!!").c_str(), ErrorTextRow(n), Yellow);
  }
  return p;
}

int Differences(const Picture& a, const Picture& b) {
  int d = 0;
  for (int i = 0; i < W * H; ++i) d += a[i] != b[i];
  return d;
}

// Cursor down through every item and past the last, then up past the first: each
// screen the operator sees is the rendering with the item the wrap gives.
TEST(Counts, EveryScreenOfAWalkDownAndUpIsTheRules) {
  const int n = MenuItemCount;
  StartToTheTitle();
  const Picture title = Pictures::Snapshot();
  std::vector<Picture> seen;
  std::vector<int> expected = {1};
  std::vector<Hooks::Key> keys;
  for (int i = 1; i <= n; ++i) {
    keys.push_back(kDown);
    expected.push_back(i % n + 1);
  }
  for (int i = 0; i < n + 1; ++i) {
    keys.push_back(kUp);
    expected.push_back(expected.back() == 1 ? n : expected.back() - 1);
  }
  keys.push_back(kEnter);
  Hooks::OnTyping([&] { seen.push_back(Pictures::Snapshot()); });
  Hooks::TypeLater(keys);
  const int result = RunSelectionMenu();
  EXPECT_EQ(result, expected.back());
  ASSERT_EQ(seen.size(), keys.size());
  for (size_t i = 0; i < seen.size(); ++i)
    EXPECT_EQ(Differences(seen[i], Rendering(title, expected[i], -1)), 0)
        << "screen " << i << " of " << n << " items, item " << expected[i] << " highlighted";
  CloseGraph();
}

// Every label, the widest the menu file may hold among them, stays within the bars' ends.
TEST(Counts, LabelsStayWithinTheBars) {
  StartToTheTitle();  // the fonts registered
  for (int k = 1; k <= MenuItemCount; ++k) {
    const Pictures::Mask ink =
        Pictures::Ink(MenuItems[k - 1].label, SmallFont, kLabelSize, CenterText, CenterText, kLabelX, 240);
    int left = W, right = -1;
    for (int i = 0; i < W * H; ++i)
      if (ink[i]) {
        left = std::min(left, i % W);
        right = std::max(right, i % W);
      }
    EXPECT_GE(left, kBarLeft) << "item " << k;
    EXPECT_LE(right, kBarRight) << "item " << k;
  }
  CloseGraph();
}

// Escape as the first key: the list once without a highlight bar, and 0.
TEST(Counts, EscapeFirstShowsTheListWithoutABar) {
  StartToTheTitle();
  const Picture title = Pictures::Snapshot();
  Hooks::TypeNow({kEsc});  // waiting before the call: read in the first pass
  EXPECT_EQ(RunSelectionMenu(), 0);
  const Picture seen = Pictures::Snapshot();
  EXPECT_EQ(Differences(seen, Rendering(title, 0, -1)), 0);
  CloseGraph();
}

// Each choice starts its own path with its own command tail, on every drive from Z: to
// C: while none holds it; the error bar then shows under the last item's frame.
TEST(Counts, EachChoiceStartsItsPathWithItsTail) {
  for (int k = 1; k <= MenuItemCount; ++k) {
    SCOPED_TRACE(testing::Message() << "choice " << k << " of " << int(MenuItemCount));
    StartToTheTitle();
    std::vector<Hooks::Key> keys(k - 1, kDown);
    keys.push_back(kEnter);
    keys.push_back(kEsc);
    Hooks::TypeLater(keys);
    RunDispatcher();
    const std::vector<ExecTwin::Attempt>& log = ExecTwin::Log();
    ASSERT_EQ(log.size(), 25u);
    for (int d = 0; d < 24; ++d) {
      EXPECT_EQ(log[d].path, std::string(1, char('Z' - d)) + ":\\" + MenuItems[k - 1].path);
      EXPECT_EQ(log[d].tail, MenuItems[k - 1].tail);
    }
    EXPECT_EQ(log[24].path, "A:\\command.com");
    EXPECT_EQ(log[24].tail, "");
  }
}

// The tool found: it runs with its tail, then the fresh copy of the menu with none.
TEST(Counts, AfterTheLastToolTheFreshCopy) {
  const int n = MenuItemCount;
  StartToTheTitle();
  const std::string tool = std::string("D:\\") + MenuItems[n - 1].path;
  ExecTwin::AddProgram(tool.c_str());
  ExecTwin::AddProgram("A:\\kerbel.exe");
  std::vector<Hooks::Key> keys = {kUp, kEnter, kEsc};  // up from item 1: the last item
  Hooks::TypeLater(keys);
  RunDispatcher();
  const std::vector<ExecTwin::Attempt>& log = ExecTwin::Log();
  ASSERT_EQ(log.size(), 25u);  // Z: to E: fail, D:, the fresh copy, the shell
  EXPECT_EQ(log[22].path, tool);
  EXPECT_EQ(log[22].tail, MenuItems[n - 1].tail);
  EXPECT_EQ(log[22].code, 0);
  EXPECT_EQ(log[23].path, "A:\\kerbel.exe");
  EXPECT_EQ(log[23].tail, "");
  EXPECT_EQ(log[24].path, "A:\\command.com");
}

// The error bar of the last item's tool, 10 rows under the frame, and the credit line
// beneath it untouched; five seconds later the bar is gone and the menu back.
TEST(Counts, ErrorBarBelowTheFrameClearOfTheCreditLine) {
  const int n = MenuItemCount;
  StartToTheTitle();
  const Picture title = Pictures::Snapshot();
  const u16 code = 3;  // no drive at all: the code of every attempt, the one on C: too
  ExecTwin::SetAbsentDriveError(code);
  Picture bar, after;
  Hooks::OnDelay([&](u16 ms) {
    EXPECT_EQ(ms, 5000);
    bar = Pictures::Snapshot();
  });
  Hooks::OnTyping([&] {
    if (!bar.empty() && after.empty()) after = Pictures::Snapshot();
  });
  Hooks::TypeLater({kUp, kEnter, kEsc});
  RunDispatcher();
  ASSERT_FALSE(bar.empty());
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(Differences(bar, Rendering(title, n, code)), 0);
  EXPECT_EQ(Differences(after, Rendering(title, 1, -1)), 0);
}

// For every choice: its tool on no drive, the error bar, and the frame drawn again over
// the list with the chosen item highlighted, whose yellow labels cut the fill's region
// into many runs: the menu comes back as the rules draw it, and the fill completes. A
// list denser than the default's (nine items) takes more runs than the fill's 4 KB work
// buffer holds at once; the fill drops those it no longer needs instead of ending early
// with grNoFloodMem.
TEST(Counts, FrameAgainAfterEveryChoice) {
  const int n = MenuItemCount;
  for (int k = 1; k <= n; ++k) {
    SCOPED_TRACE(testing::Message() << "choice " << k << " of " << n);
    StartToTheTitle();
    const Picture title = Pictures::Snapshot();
    std::vector<Hooks::Key> keys(k - 1, kDown);
    keys.push_back(kEnter);
    keys.push_back(kEsc);
    Picture again;
    int status = 1, typed = 0;
    Hooks::OnTyping([&] {
      if (typed++ == k) {
        again = Pictures::Snapshot();
        status = GraphResult();
      }
    });
    Hooks::TypeLater(keys);
    RunDispatcher();
    ASSERT_FALSE(again.empty());
    EXPECT_EQ(Differences(again, Rendering(title, 1, -1)), 0);
    EXPECT_EQ(status, grOk);
  }
}

// The most items the menu takes: the lowest error bar ends above the credit line's
// topmost pixel, and one item more would reach into it.
TEST(Counts, TheLargestMenuLeavesTheCreditLineClear) {
  StartToTheTitle();
  const Picture title = Pictures::Snapshot();
  const Pictures::Box credit = Pictures::BoundingBox(
      title, [](int, int y, u8 v) { return y > H / 2 && v != Blue; });
  ASSERT_LT(credit.x1, credit.x2) << "no credit line";
  EXPECT_LT(ErrorBarBottom(kMaxItems), credit.y1);
  EXPECT_GE(ErrorBarBottom(kMaxItems + 1), credit.y1);
  EXPECT_GE(MenuItemCount, 1);
  EXPECT_LE(MenuItemCount, kMaxItems);
  CloseGraph();
}

}  // namespace
