// What the console needs from the machine beneath it: one 80 x 25 text page, the cursor,
// the keyboard, the break flag and the timer. The DOS build drives the BIOS and the text
// memory; the host build is the twin that tests script and inspect (host/console_twin.h).
// Everything above this line (window, wrapping, attributes, keys) is shared.
#pragma once

#include "platform/types.h"

namespace TextDevice {

constexpr u8 kColumns = 80;
constexpr u8 kRows = 25;

// Switches a screen in a graphics mode (or any mode that is not 80-column text) to
// 80 x 25 colour text.
void EnsureColourText();

// Character and attribute of the cell under the cursor.
u8 AttributeAtCursor();

// A cell is its character in the low byte and its attribute in the high byte.
u16 ReadCell(u8 column, u8 row);  // from 0
void WriteCell(u8 column, u8 row, u16 cell);

void GetCursor(u8& column, u8& row);  // from 0
void SetCursor(u8 column, u8 row);

bool KeyWaiting();
u16 NextKey();             // waits; character in the low byte, scan code in the high byte
void FlushTypeAhead();     // DOS function 0Ch, sub-function 2

// The Ctrl-Break handler: installed once, removed by the exit procedure it registers.
void InstallBreakHandler();
bool TakeBreak();  // true once for each Ctrl-Break since the last call
// After a start that failed: true when a break came during it, noted or left in the
// BIOS break flag by a handler that passed it on; the note is dropped.
bool TakeStartBreak();
// Drops the noted break and clears the machine's own break flag (BIOS 0040:0071 bit 7),
// which a break passed on to a started program may have left set.
void ForgetBreak();

void Wait(u16 ms);

// Loads count glyphs of 16 rows, for the codes from first on, into the character generator
// as the user font of the text mode in force: the screen shows them for those codes until
// the next mode set, which brings the video BIOS's own font back.
void LoadGlyphs(u8 first, u16 count, const u8* glyphs);

}  // namespace TextDevice
