// Checks that the glyphs of an outline font stay fillable as drawn: closed contours
// that neither touch nor cross, and whose inside keeps one connected region per filled
// part at the sizes the screen uses.
#pragma once

#include <string>
#include <vector>

#include "buildtools/mkchr/raster.h"

namespace mkchr {

// The glyph's segments at scale m/d, placed exactly as stroked text places them, with
// the origin at (ox, oy).
std::vector<Segment> GlyphSegments(const StrokeFont& font, unsigned char code, int m, int d,
                                   int ox, int oy);

// True when two edges of the glyph's closed contours (in font units) touch or cross,
// other than neighbours meeting at their shared corner.
bool ContoursTouch(const StrokeFont& font, unsigned char code, std::string* where);

// The glyph drawn alone at m/d: its outline pixels, and the 4-connected regions of
// background pixels that lie inside its closed contours.
struct GlyphRegions {
  int regions = 0;          // inside regions
  int smallest = 0;         // pixels in the smallest of them
  bool mixed = false;       // a background region holds inside and outside pixels
  bool closedAny = false;   // the glyph has at least one closed contour
};
GlyphRegions AnalyseGlyph(const StrokeFont& font, unsigned char code, int m, int d);

// The full check of one glyph at the given sizes, against its geometry at a large
// scale. Returns an empty string when the glyph passes.
std::string CheckOutlineGlyph(const StrokeFont& font, unsigned char code,
                              const std::vector<int>& sizes);

}  // namespace mkchr
