// The host's stand-in for the text screen, the keyboard and the timer beneath the console
// layer (platform/console/console.h), for tests: they set the machine up, script keys,
// run the code under test and look at the cells, the cursor and the time waited.
#pragma once

#include <functional>
#include <string>

#include "platform/types.h"

namespace ConsoleTwin {

// A fresh machine: the given video mode, every cell a blank in attribute cellAttr, the
// cursor at (column, row) from 0, no keys, no break, nothing waited, no hooks.
void Reset(u8 videoMode = 3, u8 cellAttr = 0x07, u8 column = 0, u8 row = 0);

// One cell as something before the program left it.
void SetCell(u8 column, u8 row, u8 character, u8 attr);

// A mode set by something beside the console, such as a graphics start (it brings the
// BIOS's own font back).
void SetVideoMode(u8 mode);

// The 16 rows of the glyph loaded for a code since the last mode set; empty when the
// code shows the BIOS's own glyph. FontLoads counts the LoadGlyphs calls since Reset.
std::string LoadedGlyph(u8 code);
int FontLoads();
u8 VideoMode();
u8 Char(u8 column, u8 row);  // from 0
u8 Attr(u8 column, u8 row);
u8 CursorColumn();
u8 CursorRow();

// The 25 rows of characters, each ended by '\n', the code page 866 bytes as they are.
std::string Text();
// The same cells as the DOS text page holds them: 4000 bytes, character then attribute.
std::string CellBytes();

// A picture of the screen, 8 x 16 pixels a cell (640 x 400), in the standard text colours
// with the characters drawn from a monospaced system font, or from the glyphs loaded
// for their codes. False when it cannot be written.
bool SavePng(const char* path);

// Keys in the order the operator types them. An extended key arrives as 0 and its scan
// code. A break is Ctrl-Break, pressed when it comes to the front of the queue: like the
// BIOS keyboard handler, the twin then raises the break and leaves a 0000h key in its
// place.
void PushKey(u8 character, u8 scan = 0);
void PushExtended(u8 scan);
void PushText(const char* text);
void PushBreak();
// A Ctrl-Break while a program start runs (inside Exec): the console's handler notes it
// and passes it on, and the BIOS break flag stays set behind it.
void BreakDuringStart();
// The BIOS break flag set as an earlier program that took no break leaves it.
void LeaveBiosBreakFlag();
bool BiosBreakFlag();
int KeysWaiting();  // in the type-ahead buffer, not counting the console's held character

// Called each time the program has looked at the keyboard twice in a row and found it
// empty, i.e. it has shown what the last key did and waits for the next: an operator
// who types (PushKey...) here has the key found by that same look. The count of empty
// looks starts afresh with each call.
void OnIdle(std::function<void()> hook);

// Called at every wait before it is added up (e.g. to look at the screen then).
void OnWait(std::function<void(u16 ms)> hook);

// Milliseconds that Delay has waited since Reset (it does not sleep).
u32 DelayTotal();
int DelayCalls();

// How often DOS function 0Ch was called since Reset.
int FlushCalls();

}  // namespace ConsoleTwin
