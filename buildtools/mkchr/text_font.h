// The code page 866 text font of the shell screen: the 8 x 16 glyphs of a console font for
// the codes whose character differs from the one the VGA's own font (code page 437) shows
// there, in runs of consecutive codes, as the character generator takes them.
#pragma once

#include <string>
#include <vector>

#include "buildtools/mkchr/psf_font.h"

namespace mkchr {

constexpr int kTextGlyphWidth = 8;
constexpr int kTextGlyphRows = 16;

// The Unicode character the VGA's built-in font shows for a byte 80h..FFh.
unsigned VgaRomCharacter(unsigned char byte);

struct GlyphRun {
  int first = 0;  // code
  int count = 0;
  std::vector<unsigned char> glyphs;  // 16 bytes a glyph
};

// The runs of codes 80h..FFh whose code page 866 character is not the VGA's, with their
// glyphs from the font; false with *error set when the font is not 8 x 16 or lacks one.
bool TextFontRuns(const PsfFont& font, std::vector<GlyphRun>* runs, std::string* error);

// All 256 codes as the font shows them through code page 866, 16 bytes each (a code
// without a glyph, such as a control code, is blank): what the screen shows once the
// runs are loaded over the VGA's font, for the codes the runs hold.
std::vector<unsigned char> Cp866Sheet(const PsfFont& font);

// The C++ source that holds the runs for the program image (platform/console/textfont.h).
std::string TextFontSource(const std::vector<GlyphRun>& runs, const std::string& sourceName);

}  // namespace mkchr
