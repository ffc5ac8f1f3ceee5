// The outline font "SIMP": closed outlines for codes 32..239 of code page 866, taken
// from a TrueType font through FreeType, condensed to the proportions the title needs,
// with curves flattened onto the 7-bit grid.
#pragma once

#include <string>
#include <vector>

#include "buildtools/mkchr/chr_file.h"

namespace mkchr {

struct OutlineFontOptions {
  std::string ttfPath;
  double capScale;    // vertical font units per TrueType unit
  double widthScale;  // horizontal font units per TrueType unit
  double tolerance;   // largest distance of a flattened edge from the curve, font units
};

// The title's "@": a one-line ring around an inner "a" whose bowl and stem are the two
// strokes the title fills, sized for size 9 (see at_sign.cc).
Glyph AtSign();

// Glyph for one code page 866 code; `tolerance` may be lowered for a glyph whose
// outline does not survive rounding.
bool OutlineGlyph(const OutlineFontOptions& options, unsigned char code, double tolerance,
                  Glyph* glyph, std::string* error);

// Header values: capitals 48 above the baseline, descenders 11 below.
FontHeader OutlineFontHeader();

}  // namespace mkchr
