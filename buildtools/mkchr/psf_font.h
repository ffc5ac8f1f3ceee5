// Console fonts in the PC Screen Font format (version 1 or 2, gzip-compressed or not), as
// Debian's console font packages ship them: fixed-size bitmap glyphs and a table of the
// Unicode characters each glyph shows.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace mkchr {

struct PsfFont {
  int width = 0;           // pixels; rows are (width + 7) / 8 bytes, leftmost pixel in bit 7
  int height = 0;          // rows a glyph
  int bytesPerGlyph = 0;
  std::vector<unsigned char> glyphs;   // glyph after glyph
  std::map<unsigned, int> glyphOf;     // Unicode character -> glyph number (single characters)
  // The rows of the glyph of a Unicode character; nullptr when the font has none.
  const unsigned char* Glyph(unsigned codePoint) const;
};

// Reads a font from the bytes of a PSF file; false with *error set when they are not one,
// or hold no Unicode table.
bool ParsePsf(const std::vector<unsigned char>& raw, PsfFont* font, std::string* error);

// Reads and parses a PSF file, gzip-compressed or not.
bool LoadPsf(const char* path, PsfFont* font, std::string* error);

}  // namespace mkchr
