// The small single-stroke font "LITT": the skeleton of a small bitmap terminal font,
// each run of pixels turned into a line between pixel centres, so that at factor 1 the
// strokes give back the bitmap exactly and at larger sizes a connected line drawing.
#pragma once

#include <string>
#include <vector>

#include "buildtools/mkchr/chr_file.h"

namespace mkchr {

// Strokes covering exactly the given pixels (x right, y up). Lines join pixels that
// touch at a side, and pixels that touch only at a corner; pixels of a straight run
// share one line; lines are chained into as few moves as possible.
Glyph SkeletonGlyph(const std::vector<Point>& pixels, int width);

// Glyph for one code page 866 code from the bitmap font at `path` (any format
// FreeType reads, such as PCF).
bool SmallGlyph(const std::string& path, unsigned char code, Glyph* glyph, std::string* error);

// Header values: capitals 6 above the baseline, descenders 2 below.
FontHeader SmallFontHeader();

}  // namespace mkchr
