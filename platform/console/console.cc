// The console's logic, the same in both builds: the window, the program-wide attribute,
// wrapping and scrolling, the held second character of extended keys and the break check.

#include "platform/console/console.h"

#include "platform/console/device.h"
#include "platform/program.h"

namespace Crt {

u8 TextAttr = 0x07;
bool CheckBreak = true;

namespace {

using TextDevice::kColumns;
using TextDevice::kRows;

// The window in screen cells from 0, both ends included.
u8 left = 0, top = 0, right = kColumns - 1, bottom = kRows - 1;

// The scan code of an extended key whose 0 ReadKey has already returned.
bool holding;
u8 heldScan;

constexpr u8 kBreakExitCode = 255;

void EndByBreak() {
  // The break ends this program only: no program beneath may find it again.
  TextDevice::ForgetBreak();
  while (TextDevice::KeyWaiting()) TextDevice::NextKey();  // the break's own 0000h too
  holding = false;
  // The prompt of whoever gets the screen next must be readable: a graphics screen goes
  // back to 80 x 25 text before the program ends.
  TextDevice::EnsureColourText();
  Halt(kBreakExitCode);  // the exit procedures put the taken vectors back
}

void TestBreak() {
  if (TextDevice::TakeBreak() && CheckBreak) EndByBreak();
}

u16 Blank() { return static_cast<u16>(TextAttr) << 8 | ' '; }

void BlankRow(u8 row) {
  for (u8 x = left; x <= right; ++x) TextDevice::WriteCell(x, row, Blank());
}

void ScrollUp() {
  for (u8 y = top; y < bottom; ++y)
    for (u8 x = left; x <= right; ++x) TextDevice::WriteCell(x, y, TextDevice::ReadCell(x, y + 1));
  BlankRow(bottom);
}

// The cursor as the window sees it: a cursor that something else moved outside the
// window is taken back to the nearest cell inside.
void Cursor(u8& x, u8& y) {
  TextDevice::GetCursor(x, y);
  if (x < left) x = left;
  if (x > right) x = right;
  if (y < top) y = top;
  if (y > bottom) y = bottom;
}

void NewLine(u8& x, u8& y) {
  x = left;
  if (y < bottom)
    ++y;
  else
    ScrollUp();
}

void Put(const ShortString& text, bool endLine) {
  TestBreak();
  u8 x, y;
  Cursor(x, y);
  for (int i = 0; i < text.Length(); ++i) {
    u8 c = static_cast<u8>(text[i]);
    switch (c) {
      case '\r':
        x = left;
        break;
      case '\n':
        if (y < bottom)
          ++y;
        else
          ScrollUp();
        break;
      case '\b':
        if (x > left) --x;
        break;
      default:
        TextDevice::WriteCell(x, y, static_cast<u16>(TextAttr) << 8 | c);
        if (x < right)
          ++x;
        else
          NewLine(x, y);
    }
  }
  if (endLine) NewLine(x, y);
  TextDevice::SetCursor(x, y);
}

}  // namespace

void ConsoleInit() {
  TextDevice::EnsureColourText();
  TextAttr = TextDevice::AttributeAtCursor() & 0x7F;
  left = top = 0;
  right = kColumns - 1;
  bottom = kRows - 1;
  holding = false;
  CheckBreak = true;
  TextDevice::InstallBreakHandler();
  // A break left in the BIOS flag before this program took charge (by an earlier program
  // with BREAK OFF, or pressed while DOS loaded this one) is not this program's to take:
  // its first failed start would otherwise end it.
  TextDevice::ForgetBreak();
}

void Window(u8 x1, u8 y1, u8 x2, u8 y2) {
  if (x1 < 1 || y1 < 1 || x1 > x2 || y1 > y2 || x2 > kColumns || y2 > kRows) return;
  left = x1 - 1;
  top = y1 - 1;
  right = x2 - 1;
  bottom = y2 - 1;
  TextDevice::SetCursor(left, top);
}

void TextColor(u8 colour) { TextAttr = (TextAttr & 0xF0) | (colour & 0x0F); }

void TextBackground(u8 colour) { TextAttr = (TextAttr & 0x8F) | ((colour & 0x07) << 4); }

void ClrScr() {
  TestBreak();
  for (u8 y = top; y <= bottom; ++y) BlankRow(y);
  TextDevice::SetCursor(left, top);
}

void Write(const ShortString& text) { Put(text, false); }

void WriteLn(const ShortString& text) { Put(text, true); }

u8 WhereX() {
  u8 x, y;
  Cursor(x, y);
  return x - left + 1;
}

u8 WhereY() {
  u8 x, y;
  Cursor(x, y);
  return y - top + 1;
}

void GotoXY(u8 x, u8 y) {
  if (x < 1 || y < 1 || x > right - left + 1 || y > bottom - top + 1) return;
  TextDevice::SetCursor(left + x - 1, top + y - 1);
}

bool KeyPressed() {
  TestBreak();
  return holding || TextDevice::KeyWaiting();
}

char ReadKey() {
  TestBreak();
  if (holding) {
    holding = false;
    return static_cast<char>(heldScan);
  }
  while (!TextDevice::KeyWaiting()) TestBreak();
  u16 key = TextDevice::NextKey();
  TestBreak();  // Ctrl-Break leaves a 0000h key behind it
  u8 c = static_cast<u8>(key);
  if (c == 0) {
    holding = true;
    heldScan = static_cast<u8>(key >> 8);
  }
  return static_cast<char>(c);
}

void FlushTypeAhead() { TextDevice::FlushTypeAhead(); }

void LoadFont(const TextFont& font) {
  for (u16 i = 0; i < font.runCount; ++i) {
    const TextFontRun& run = font.runs[i];
    TextDevice::LoadGlyphs(run.first, run.count, font.glyphs + run.offset);
  }
}

void BreakBeforeStart() { TestBreak(); }

void BreakAfterStart(bool ran) {
  if (ran)
    TextDevice::ForgetBreak();
  else if (TextDevice::TakeStartBreak() && CheckBreak)
    EndByBreak();
}

void Delay(u16 ms) { TextDevice::Wait(ms); }

}  // namespace Crt
