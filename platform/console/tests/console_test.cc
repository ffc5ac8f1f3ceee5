// The console's logic on the twin: the shell screen of the menu, window, wrap and scroll,
// attributes, the held second character of extended keys, Ctrl-Break and Delay.

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/console/console.h"
#include "platform/console/host/console_twin.h"
#include "platform/console/tests/screen_scenario.h"
#include "platform/console/ticks.h"
#include "platform/program.h"

namespace {

std::string Row(u8 row, u8 from = 0, u8 to = 79) {
  std::string s;
  for (u8 x = from; x <= to; ++x) s += static_cast<char>(ConsoleTwin::Char(x, row));
  return s;
}

std::string Padded(const std::string& s, size_t width) { return s + std::string(width - s.size(), ' '); }

// True when every cell of the row range has the attribute.
bool RowsHaveAttr(u8 firstRow, u8 lastRow, u8 attr, u8 from = 0, u8 to = 79) {
  for (u8 y = firstRow; y <= lastRow; ++y)
    for (u8 x = from; x <= to; ++x)
      if (ConsoleTwin::Attr(x, y) != attr) return false;
  return true;
}

void Start(u8 mode = 3, u8 attr = 0x07, u8 column = 0, u8 row = 0) {
  ConsoleTwin::Reset(mode, attr, column, row);
  Crt::ConsoleInit();
}

TEST(Console, AttributeStartsAsTheCellUnderTheCursorWithoutBlink) {
  struct Case {
    u8 cellAttr;
    u8 expected;
  } cases[] = {
      {0x07, 0x07},
      {0xCE, 0x4E},  // blinking yellow on red: the blink bit goes
      {0x1F, 0x1F},
      {0x80, 0x00},
  };
  for (const Case& c : cases) {
    ConsoleTwin::Reset(3, 0x2A, 12, 7);  // every other cell differs
    ConsoleTwin::SetCell(12, 7, 'k', c.cellAttr);
    Crt::ConsoleInit();
    EXPECT_EQ(Crt::TextAttr, c.expected) << "cell attribute " << int(c.cellAttr);
  }
}

TEST(Console, GraphicsModeAtStartBecomesColourText) {
  const u8 modes[] = {0x12, 0x13, 0x04, 0x0D};
  for (u8 mode : modes) {
    Start(mode, 0x4E, 30, 10);
    EXPECT_EQ(ConsoleTwin::VideoMode(), 3) << int(mode);
    EXPECT_EQ(Crt::TextAttr, 0x07) << "the mode set cleared the screen in grey on black";
  }
  const u8 textModes[] = {2, 3, 7};
  for (u8 mode : textModes) {
    Start(mode, 0x4E, 30, 10);
    EXPECT_EQ(ConsoleTwin::VideoMode(), mode);
    EXPECT_EQ(Crt::TextAttr, 0x4E);
    EXPECT_EQ(ConsoleTwin::CursorColumn(), 30);
  }
}

TEST(Console, ShellScreenOfTheMenu) {
  Start(3, 0x4E);  // found: yellow on red
  RunScreenScenario();
  // Row 1 empty in the found foreground on blue; the lines on rows 2 and 3 in white.
  EXPECT_EQ(Row(0), std::string(80, ' '));
  EXPECT_TRUE(RowsHaveAttr(0, 0, 0x1E));
  EXPECT_EQ(Row(1), Padded(kShellLine1, 80));
  EXPECT_EQ(Row(2), Padded(kShellLine2, 80));
  // Written cells are white on blue; the rest of each row keeps the cleared attribute.
  EXPECT_TRUE(RowsHaveAttr(1, 1, 0x1F, 0, 49) && RowsHaveAttr(1, 1, 0x1E, 50, 79));
  EXPECT_TRUE(RowsHaveAttr(2, 2, 0x1F, 0, 62) && RowsHaveAttr(2, 2, 0x1E, 63, 79));
  EXPECT_EQ(Row(3), std::string(80, ' '));
  EXPECT_TRUE(RowsHaveAttr(3, 24, 0x1E, 0, 48));
  // The shell starts in column 1 of row 5, yellow on blue.
  EXPECT_EQ(ConsoleTwin::CursorColumn(), 0);
  EXPECT_EQ(ConsoleTwin::CursorRow(), 4);
  EXPECT_EQ(Crt::TextAttr & 0x0F, 10);
}

TEST(Console, SecondShellVisitClearsInTheForegroundLeftByTheFirst) {
  Start(3, 0x07);
  for (int visit = 0; visit < 2; ++visit) {
    Crt::Window(1, 1, 80, 25);
    Crt::TextBackground(1);
    Crt::ClrScr();
    EXPECT_EQ(ConsoleTwin::Attr(40, 20), visit == 0 ? 0x17 : 0x1E) << "visit " << visit;
    Crt::TextColor(15);
    Crt::WriteLn("");
    Crt::Window(1, 5, 80, 25);
    Crt::TextColor(14);
  }
}

TEST(Console, SmallWindowWrapsScrollsAndKeepsTheRestOfTheScreen) {
  Start(3, 0x07);
  RunScreenScenario();
  // Columns 50-59, rows 8-11 (from 0: 49-58, 7-10).
  EXPECT_EQ(Row(7, 49, 58), Padded("third", 10));
  EXPECT_EQ(Row(8, 49, 58), Padded("fourth", 10));
  EXPECT_EQ(Row(9, 49, 58), Padded("FifXY", 10));
  EXPECT_EQ(Row(10, 49, 58), Padded("end", 10));
  EXPECT_TRUE(RowsHaveAttr(7, 8, 0x4E, 49, 58));
  EXPECT_EQ(ConsoleTwin::Attr(49, 9), 0x4A);  // written in light green
  EXPECT_EQ(ConsoleTwin::Attr(57, 9), 0x4E);  // blank of the first scroll, before TextColor(10)
  EXPECT_TRUE(RowsHaveAttr(10, 10, 0x4A, 49, 58));  // blank of the second scroll, then "end"
  // Around the window the shell screen is untouched.
  EXPECT_TRUE(RowsHaveAttr(7, 10, 0x17, 0, 48));
  EXPECT_TRUE(RowsHaveAttr(7, 10, 0x17, 59, 79));
  EXPECT_TRUE(RowsHaveAttr(6, 6, 0x17) && RowsHaveAttr(11, 11, 0x17));
  EXPECT_EQ(Row(6), std::string(80, ' '));
}

TEST(Console, FullWidthLineWrapsOnceThenWriteLnMovesOn) {
  Start();
  Crt::Window(1, 1, 80, 25);
  Crt::ClrScr();
  Crt::WriteLn(std::string(80, 'x').c_str());
  Crt::WriteLn("next");
  EXPECT_EQ(Row(0), std::string(80, 'x'));
  EXPECT_EQ(Row(1), std::string(80, ' '));  // the wrap, then the line's own end
  EXPECT_EQ(Row(2, 0, 3), "next");
}

TEST(Console, FullScreenScrollsAtTheLastRow) {
  Start();
  Crt::ClrScr();
  for (int i = 0; i < 26; ++i) Crt::WriteLn(std::string(1, static_cast<char>('A' + i)).c_str());
  // The line end of the 25th line scrolls already, so A and B are gone.
  EXPECT_EQ(Row(0, 0, 0), "C");
  EXPECT_EQ(Row(23, 0, 0), "Z");
  EXPECT_EQ(Row(24, 0, 0), " ");
  EXPECT_EQ(ConsoleTwin::CursorRow(), 24);
}

TEST(Console, ColoursChangeOnlyTheirOwnBits) {
  Start(3, 0x07);
  Crt::TextAttr = 0x9C;  // blink, blue background, light red
  Crt::TextColor(14);
  EXPECT_EQ(Crt::TextAttr, 0x9E);
  Crt::TextBackground(6);
  EXPECT_EQ(Crt::TextAttr, 0xEE);
  Crt::TextBackground(9);  // only 8 backgrounds: 9 is 1
  EXPECT_EQ(Crt::TextAttr, 0x9E);
}

TEST(Console, WindowMovesTheCursorAndBadWindowsAreIgnored) {
  Start(3, 0x07, 40, 12);
  Crt::Window(1, 5, 80, 25);
  EXPECT_EQ(ConsoleTwin::CursorColumn(), 0);
  EXPECT_EQ(ConsoleTwin::CursorRow(), 4);
  EXPECT_EQ(Crt::WhereY(), 1);
  const u8 bad[][4] = {{0, 1, 80, 25}, {1, 0, 80, 25}, {1, 1, 81, 25}, {1, 1, 80, 26}, {10, 1, 9, 25}, {1, 10, 80, 9}};
  for (const auto& w : bad) {
    Crt::Window(w[0], w[1], w[2], w[3]);
    Crt::ClrScr();
    EXPECT_EQ(ConsoleTwin::CursorRow(), 4) << int(w[0]) << "," << int(w[1]) << "," << int(w[2]) << "," << int(w[3]);
  }
}

TEST(Console, ExtendedKeyGivesZeroThenItsScanCode) {
  Start();
  ConsoleTwin::PushExtended(72);  // cursor up
  ConsoleTwin::PushKey('H', 0x23);
  EXPECT_TRUE(Crt::KeyPressed());
  EXPECT_EQ(Crt::ReadKey(), 0);
  EXPECT_TRUE(Crt::KeyPressed());
  EXPECT_EQ(Crt::ReadKey(), 72);
  EXPECT_EQ(Crt::ReadKey(), 'H');
  EXPECT_FALSE(Crt::KeyPressed());
}

TEST(Console, HeldScanCodeSurvivesTheTypeAheadFlush) {
  // Three cursor-down presses before the menu reads any: the first gives its 0, the flush
  // drops the other two, the held 80 is read next.
  Start();
  for (int i = 0; i < 3; ++i) ConsoleTwin::PushExtended(80);
  EXPECT_EQ(Crt::ReadKey(), 0);
  Crt::FlushTypeAhead();
  EXPECT_EQ(ConsoleTwin::KeysWaiting(), 0);
  EXPECT_TRUE(Crt::KeyPressed());
  EXPECT_EQ(Crt::ReadKey(), 80);
  Crt::FlushTypeAhead();
  EXPECT_FALSE(Crt::KeyPressed());
  EXPECT_EQ(ConsoleTwin::FlushCalls(), 2);
}

void ReportExit() { std::fputs("exit procedure ran", stderr); }

TEST(ConsoleDeathTest, BreakWhileWaitingForAKeyEndsWith255) {
  EXPECT_EXIT(
      {
        Start();
        AddExitProc(ReportExit);
        ConsoleTwin::PushBreak();
        while (!Crt::KeyPressed()) {
        }
        std::exit(1);  // the key that reaches the menu is not the break
      },
      testing::ExitedWithCode(255), "exit procedure ran");
}

TEST(ConsoleDeathTest, BreakAfterOrdinaryKeysIsSeenByReadKeyAndWriteLn) {
  EXPECT_EXIT(
      {
        Start();
        ConsoleTwin::PushKey('a');
        ConsoleTwin::PushBreak();
        if (Crt::ReadKey() != 'a') std::exit(1);
        Crt::ReadKey();
        std::exit(2);
      },
      testing::ExitedWithCode(255), "");
  EXPECT_EXIT(
      {
        Start();
        ConsoleTwin::PushBreak();
        Crt::WriteLn("x");
        std::exit(2);
      },
      testing::ExitedWithCode(255), "");
}

void ReportVideoMode() { std::fprintf(stderr, "video mode %d at the end", ConsoleTwin::VideoMode()); }

TEST(ConsoleDeathTest, BreakEndsTheProgramInTextMode) {
  // The mode the screen is in when the break comes, and the mode it is left in.
  struct Case {
    u8 mode;
    const char* end;
  } cases[] = {{0x12, "video mode 3 at the end"},  // graphics: back to 80 x 25 colour text
               {0x03, "video mode 3 at the end"},
               {0x07, "video mode 7 at the end"}};  // monochrome text stays as it is
  for (const Case& c : cases) {
    EXPECT_EXIT(
        {
          Start();
          ConsoleTwin::SetVideoMode(c.mode);
          AddExitProc(ReportVideoMode);
          ConsoleTwin::PushBreak();
          while (!Crt::KeyPressed()) {
          }
          std::exit(1);
        },
        testing::ExitedWithCode(255), c.end)
        << "mode " << int(c.mode);
  }
}

TEST(Console, BreakIgnoredWhenCheckBreakIsOff) {
  Start();
  Crt::CheckBreak = false;
  ConsoleTwin::PushBreak();
  ConsoleTwin::PushKey('q');
  EXPECT_EQ(Crt::ReadKey(), 0);  // the 0000h key the break leaves
  EXPECT_EQ(Crt::ReadKey(), 0);
  EXPECT_EQ(Crt::ReadKey(), 'q');
}

TEST(Console, DelayIsRecordedNotSlept) {
  Start();
  Crt::Delay(5000);
  Crt::Delay(0);
  EXPECT_EQ(ConsoleTwin::DelayTotal(), 5000u);
  EXPECT_EQ(ConsoleTwin::DelayCalls(), 2);
}

TEST(Console, DelayTickCountsHaveNoOverflow) {
  struct Case {
    u16 ms;
    u16 changes;
  } cases[] = {
      {0, 0},  {1, 1},   {54, 1},  {55, 2},  // 55 ms is just over one tick (54.925 ms)
      {1000, 19},                             // 18.2 ticks
      {5000, 92},                             // 91.03 ticks: the launcher's error line
      {65535, 1194},                          // 1193.2 ticks: the product still fits 32 bits
  };
  for (const Case& c : cases) EXPECT_EQ(TickChangesForDelay(c.ms), c.changes) << c.ms;
}

TEST(Console, PngOfTheShellScreen) {
  Start();
  RunScreenScenario();
  // A name of this run's own (other builds may run the same test at the same time),
  // removed however the test ends.
  std::string path = testing::TempDir() + "console_shell-" + std::to_string(getpid()) + ".png";
  struct RemoveAtEnd {
    const std::string& path;
    ~RemoveAtEnd() { std::remove(path.c_str()); }
  } removeAtEnd{path};
  ASSERT_TRUE(ConsoleTwin::SavePng(path.c_str()));
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
  ASSERT_EQ(image.width, 640u);
  ASSERT_EQ(image.height, 400u);
  image.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
  auto pixel = [&](int x, int y) {
    const unsigned char* p = &rgb[(y * 640 + x) * 3];
    return p[0] << 16 | p[1] << 8 | p[2];
  };
  EXPECT_EQ(pixel(4, 8), 0x0000AA);  // row 1: a blank on blue
  // The first '*' of row 2, column 32: white strokes on blue inside its cell only.
  int white = 0, other = 0;
  for (int y = 16; y < 32; ++y)
    for (int x = 31 * 8; x < 32 * 8; ++x) {
      int c = pixel(x, y);
      if (c == 0xFFFFFF) ++white;
      else if (c != 0x0000AA) ++other;
    }
  EXPECT_GT(white, 4);
  EXPECT_EQ(other, 0);
  // The small window: red background in its cells.
  EXPECT_EQ(pixel(49 * 8 + 7, 10 * 16 + 15), 0xAA0000);
}

}  // namespace
