// Geometric glyphs for the block and box-drawing codes 176..223 of code page 866,
// built from the cell size rather than taken from a font: arms of single or double
// lines from the cell's edges to its centre, blocks as closed rectangles, shades as
// diagonal hatching.
#pragma once

#include "buildtools/mkchr/chr_file.h"

namespace mkchr {

struct Cell {
  int width;   // advance
  int bottom;  // lowest y (descenders)
  int top;     // highest y
  int gap;     // half the distance between the lines of a double line
};

// Builds the glyph for `unicode` into *g; false when it is not a block or box shape.
bool BoxGlyph(long unicode, const Cell& cell, Glyph* g);

}  // namespace mkchr
