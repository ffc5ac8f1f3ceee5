// A plain in-memory raster for the host tools and tests: the outline pixels that
// stroked text puts on the screen (through the shared line rasteriser), the closed
// contours behind them, and a 4-connected flood fill.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/graph/strokefont.h"

namespace mkchr {

struct Bitmap {
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  Bitmap(int width, int height, uint8_t fill) : w(width), h(height), px(size_t(width) * height, fill) {}
  bool In(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
  uint8_t& At(int x, int y) { return px[size_t(y) * w + x]; }
  uint8_t At(int x, int y) const { return px[size_t(y) * w + x]; }
};

// Plots every segment in one colour, dropping pixels outside the raster as the
// screen's clipping does.
struct BitmapSink : LineSink {
  Bitmap* bitmap;
  uint8_t colour;
  BitmapSink(Bitmap* b, uint8_t c) : bitmap(b), colour(c) {}
  void Line(int x1, int y1, int x2, int y2) override;
};

// Keeps the segments, for rebuilding the contours they came from.
struct Segment {
  int x1, y1, x2, y2;
};
struct RecordingSink : LineSink {
  std::vector<Segment> segments;
  void Line(int x1, int y1, int x2, int y2) override {
    segments.push_back({x1, y1, x2, y2});
  }
};

// A polygon rebuilt from consecutive segments; closed when it ends where it began.
struct Polygon {
  std::vector<int> xs, ys;
  bool closed = false;
};
std::vector<Polygon> ChainSegments(const std::vector<Segment>& segments);

// Nonzero winding of the closed polygons around the centre of pixel (x, y).
bool InsideClosed(const std::vector<Polygon>& polys, int x, int y);
// The same for the pixels 0..width-1 of row y at once.
std::vector<uint8_t> InsideRow(const std::vector<Polygon>& polys, int y, int width);

// 4-connected fill from (x, y) over every pixel that is not `border`, painted in
// `colour`. Tracks visited pixels itself, so it works whatever colour it paints.
struct FillResult {
  long pixels = 0;
  bool touchedEdge = false;  // reached the raster's outermost rows or columns
};
FillResult FloodFill4(Bitmap* b, int x, int y, uint8_t border, uint8_t colour);

// The 4-connected regions of pixels for which `member` holds, as lists of pixel
// indices (y * w + x), each in raster order; regions ordered by first pixel.
std::vector<std::vector<int>> Regions(const Bitmap& shape,
                                      const std::vector<uint8_t>& member);

}  // namespace mkchr
