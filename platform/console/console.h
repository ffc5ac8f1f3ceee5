// The text screen and the keyboard of a program: a text window with a program-wide
// attribute, code page 866 text written into it, keys read one character at a time,
// waiting in milliseconds, and Ctrl-Break ending the program.
//
// Everything lives in namespace Crt because the screen's WriteLn is not the run time's
// WriteLn (platform/program.h), which goes to standard output and may be redirected.
#pragma once

#include "platform/console/textfont.h"
#include "platform/shortstr.h"
#include "platform/types.h"

namespace Crt {

// Start-up, once, before any other call: a screen found in a graphics mode is switched to
// 80 x 25 colour text, TextAttr becomes the attribute of the cell under the cursor without
// its blink bit, the window is the whole screen, and the Ctrl-Break handler is installed
// (its removal is registered with AddExitProc, so Halt puts the vectors back).
void ConsoleInit();

// The attribute that ClrScr and WriteLn use: bits 0-3 foreground, 4-6 background.
extern u8 TextAttr;

// The break rule, the same on every DOS, for this program and every copy of it that a
// chain of program starts holds in memory:
// - A Ctrl-Break ends at most one program: the one in charge when it was pressed. It
//   ends with exit code 255, its vectors put back, the keyboard buffer emptied and the
//   screen in 80 x 25 text, so that the prompt of whoever comes next is readable; the
//   BIOS break flag is cleared, so that nothing beneath takes the same break again.
// - A break pressed while this program is starting another (the search over drives,
//   DOS loading a program) ends this program before the other runs, wherever it still
//   can: before each start, and after each start that failed.
// - Once DOS has committed to a start, the break is gone: the program runs, and nothing
//   of it is left here, neither in our note nor in the BIOS break flag, when it returns.
// - A break while a started program runs is that program's: it is passed on as if this
//   program were not there (one without a handler of its own is ended by DOS), and it is
//   gone when that program ends, whatever the program or DOS did with it.
// - A Ctrl-C character is a key, never a break of this program's: DOS telling of one
//   while our PSP is current is told to go on.
// When true (the start value), a screen or keyboard routine that finds a break noted
// ends the program so; when false, breaks are dropped.
extern bool CheckBreak;

// A program start under the break rule, around each Exec: BreakBeforeStart ends the
// program when a break is noted; BreakAfterStart(ran), with ran true when DOS loaded and
// ran the program (DosError 0), forgets every break of the start's time, and otherwise
// ends the program when a break came meanwhile.
void BreakBeforeStart();
void BreakAfterStart(bool ran);

// Columns and rows from 1; a window that does not fit the 80 x 25 screen is ignored.
// The cursor goes to the window's top left corner.
void Window(u8 x1, u8 y1, u8 x2, u8 y2);

void TextColor(u8 colour);       // foreground only
void TextBackground(u8 colour);  // background only (0 to 7)

// Fills the window with blanks in TextAttr; the cursor to its top left corner.
void ClrScr();

// Writes the code page 866 bytes at the cursor in TextAttr, wrapping at the window's right
// edge and scrolling the window up at its bottom. CR, LF and BS move the cursor; every
// other byte is shown as its character. WriteLn then moves to the start of the next row.
void Write(const ShortString& text);
void WriteLn(const ShortString& text);

// Cursor position inside the window, from 1.
u8 WhereX();
u8 WhereY();
void GotoXY(u8 x, u8 y);

// True when ReadKey would return at once, the held second character of an extended
// key included.
bool KeyPressed();

// The next character, waiting for a key. An extended key gives 0, and its scan code on
// the next call: that second character is held here, not in the keyboard buffer, so
// FlushTypeAhead does not remove it.
char ReadKey();

// DOS function 0Ch with sub-function 2: the keyboard's type-ahead buffer is emptied and,
// 2 being no input function, nothing is read.
void FlushTypeAhead();

// Waits ms milliseconds by the timer ticks (18.2 a second, so to the nearest tick); the
// keyboard is not read meanwhile.
void Delay(u16 ms);

// Loads the font's glyphs over those of the text mode in force (the 80 x 25 screen that
// CloseGraph returns to); they stay until the next mode set, a graphics start included.
void LoadFont(const TextFont& font);

}  // namespace Crt
