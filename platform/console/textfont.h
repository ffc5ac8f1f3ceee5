// A font for the character generator of the VGA text modes: runs of consecutive codes
// whose 8 x 16 glyphs replace the ones in force until the next mode set.
#pragma once

#include "platform/types.h"

struct TextFontRun {
  u8 first;     // first code of the run
  u8 count;     // codes in the run
  u16 offset;   // of its first glyph in the font's glyphs, in bytes
};

struct TextFont {
  const TextFontRun* runs;
  u16 runCount;
  const u8* glyphs;  // 16 bytes a glyph, one a row, the leftmost pixel in bit 7
};

constexpr u8 kTextFontRows = 16;

// The shell screen's own font, Cp866TextFont, is made at build time from a console font
// and declared in "generated/text_font.h".
