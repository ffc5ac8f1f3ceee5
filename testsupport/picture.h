// Pictures of the memory framebuffer for the host tests of the graphics layer and of
// the menu: snapshots, the region a fill may paint, the pixels a fill pattern gives,
// and the ink of a text drawn alone.
#pragma once

#include <vector>

#include "platform/types.h"

namespace Pictures {

constexpr int Width = 640, Height = 480;

// Pixel values 0..15, row by row.
using Picture = std::vector<u8>;
// One flag per pixel, row by row.
using Mask = std::vector<bool>;

Picture Snapshot();

// The 4-connected component of non-border pixels around the seed, found by a plain
// search over the whole picture; empty when the seed is a border pixel.
Mask Region(const Picture& p, int seedX, int seedY, u8 border);

// The pixel a fill in pattern (EmptyFill, SolidFill, XHatchFill) and colour gives at
// (x, y): the colour where the pattern's bit is set, pixel value 0 where it is clear.
u8 PatternPixel(int x, int y, int pattern, u8 colour);

// Pixels where `after` is not what a fill of `region` over `before` gives.
int FillErrors(const Picture& before, const Picture& after, const Mask& region, int pattern,
               u8 colour);

// The pixels that the text alone lights, drawn in white on a black screen after a fresh
// graphics start (so a picture under test must be taken before).
Mask Ink(const char* text, int font, int size, int hjust, int vjust, int x, int y);

// Pixels inside the box (both corners included) where "has colour c" and the ink differ.
int InkDifferences(const Picture& p, const Mask& ink, u8 c, int x1, int y1, int x2, int y2);

// The smallest box around the pixels that `keep` selects; x2 < x1 when there are none.
struct Box {
  int x1 = Width, y1 = Height, x2 = -1, y2 = -1;
};
template <typename Keep>
Box BoundingBox(const Picture& p, Keep keep) {
  Box b;
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x)
      if (keep(x, y, p[y * Width + x])) {
        if (x < b.x1) b.x1 = x;
        if (x > b.x2) b.x2 = x;
        if (y < b.y1) b.y1 = y;
        if (y > b.y2) b.y2 = y;
      }
  return b;
}

}  // namespace Pictures
