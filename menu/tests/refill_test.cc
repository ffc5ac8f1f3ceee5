// The menu frame drawn again after a failed launch: the list with its yellow labels is
// still on the screen, and the frame's fill, whose border colour the labels have, must
// still paint the whole inside. Whatever item was chosen, the cross-hatched band around
// the panel comes out whole and the fill reports no error.

#include <gtest/gtest.h>

#include <string>

#include "menu/kerbel.h"
#include "menu/tests/hooks.h"
#include "platform/console/console.h"
#include "platform/console/host/console_twin.h"
#include "platform/exec/host/exec_twin.h"
#include "platform/graph/graph.h"
#include "platform/graph/host/memfb.h"
#include "testsupport/picture.h"

namespace {

// The heavy cross-hatch in light cyan on pixel value 0.
u8 HatchPixel(int x, int y) { return Pictures::PatternPixel(x, y, XHatchFill, LightCyan); }

// Pixels of the 4-pixel band between the frame's outline (80, 100, 560, 280) and the
// panel (85, 105, 555, 275) that are not the cross-hatch.
int BandErrors() {
  int bad = 0;
  for (int y = 101; y <= 279; ++y)
    for (int x = 81; x <= 559; ++x) {
      bool band = y <= 104 || y >= 276 || x <= 84 || x >= 556;
      if (band && MemPixel(x, y) != HatchPixel(x, y)) ++bad;
    }
  return bad;
}

class FrameAfterErrorBar : public ::testing::TestWithParam<int> {};

TEST_P(FrameAfterErrorBar, BandWholeAndFillWithinItsBuffer) {
  const int choice = GetParam();
  ConsoleTwin::Reset();
  ExecTwin::Reset();  // no drive holds any tool: every launch fails
  Hooks::Reset();
  Crt::ConsoleInit();
  RegisterLinkedGraphics();

  std::vector<Hooks::Key> keys(size_t(choice - 1), Hooks::Extended(Hooks::kScanDown));
  keys.push_back(Hooks::Char('\r'));
  keys.push_back(Hooks::Char('\x1b'));  // then the shell, which ends the turn
  int typed = 0, firstStatus = 1, againStatus = 1, firstBand = -1, againBand = -1;
  Hooks::OnTyping([&] {
    if (typed == choice - 1) {  // the first menu, about to be chosen from
      firstStatus = GraphResult();
      firstBand = BandErrors();
    } else if (typed == choice) {  // the menu again after the error bar
      againStatus = GraphResult();
      againBand = BandErrors();
    }
    ++typed;
  });
  Hooks::TypeLater(keys);
  RunMainCycleTurn();
  CloseGraph();

  EXPECT_EQ(ConsoleTwin::DelayCalls(), 1) << "the error bar was shown once";
  EXPECT_EQ(firstStatus, grOk);
  EXPECT_EQ(firstBand, 0);
  EXPECT_EQ(againStatus, grOk) << "choice " << choice;
  EXPECT_EQ(againBand, 0) << "choice " << choice;
}

INSTANTIATE_TEST_SUITE_P(Choices, FrameAfterErrorBar, ::testing::Range(1, 6),
                         [](const ::testing::TestParamInfo<int>& i) {
                           return "Choice" + std::to_string(i.param);
                         });

}  // namespace
