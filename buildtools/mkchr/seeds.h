// Fill seeds for outline text: one point strictly inside each closed region of each
// glyph as the screen draws it, found on a raster of the drawn text.
#pragma once

#include <string>
#include <vector>

#include "buildtools/mkchr/raster.h"

namespace mkchr {

// A text drawn left- and top-justified, as the title draws its outline texts, and
// the colour its regions are filled with.
struct OutlineText {
  std::string text;  // code page 866
  int size, x, y;
  int fillColour;
};

struct SeedPoint {
  int x, y, colour;
};

// The title's screen: 640 x 480, background `background`, outlines in `outline`.
const int kScreenW = 640, kScreenH = 480;
Bitmap DrawOutlineTexts(const StrokeFont& font, const std::vector<OutlineText>& texts,
                        uint8_t background, uint8_t outline);

// Per glyph drawn: the pixels strictly inside its closed contours (not on any outline
// pixel of the whole picture), as a mask over the screen.
struct DrawnGlyph {
  int text, index;           // which text and which character of it
  std::vector<uint8_t> inside;
};
std::vector<DrawnGlyph> DrawnGlyphs(const StrokeFont& font,
                                    const std::vector<OutlineText>& texts,
                                    const Bitmap& outlines, uint8_t outline);

// The seeds in drawing order: glyph by glyph, within a glyph its regions from the
// largest down. Each seed is the region's pixel farthest from its edge (ties: the
// topmost, then leftmost). Fails when a region is not closed off from everything
// outside its glyph.
bool MakeSeeds(const StrokeFont& font, const std::vector<OutlineText>& texts,
               std::vector<SeedPoint>* seeds, std::string* error);

// The title's two outline texts with the given brand line.
std::vector<OutlineText> TitleTexts(const std::string& brandLine);

}  // namespace mkchr
