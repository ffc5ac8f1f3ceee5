// The one pixel set of a one-pixel line, shared by everything that draws or predicts
// lines: the graphics drivers, stroked text and the tools that place fill seeds inside
// glyph outlines. A seed is only safe if the tool sees exactly the pixels the screen gets.
#pragma once

// Calls plot(x, y) for every pixel of the line from (x1, y1) to (x2, y2), both ends
// included, stepping along the major axis (Bresenham). The set does not depend on the
// direction in which the line is given: it is always walked from the end with the
// smaller major coordinate, ties in the error term rounding the same way.
template <class Plot>
inline void RasterLine(int x1, int y1, int x2, int y2, Plot plot) {
  int dx = x2 - x1, dy = y2 - y1;
  int adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  if (adx >= ady) {
    if (x1 > x2) { int t = x1; x1 = x2; x2 = t; t = y1; y1 = y2; y2 = t; }
    int sy = y2 >= y1 ? 1 : -1;
    int err = adx / 2;
    for (int x = x1, y = y1; x <= x2; ++x) {
      plot(x, y);
      err -= ady;
      if (err < 0) { y += sy; err += adx; }
    }
  } else {
    if (y1 > y2) { int t = x1; x1 = x2; x2 = t; t = y1; y1 = y2; y2 = t; }
    int sx = x2 >= x1 ? 1 : -1;
    int err = ady / 2;
    for (int y = y1, x = x1; y <= y2; ++y) {
      plot(x, y);
      err -= adx;
      if (err < 0) { x += sx; err += ady; }
    }
  }
}

// The same pixels as RasterLine, handed on as straight runs: run(x, y, length) with
// length > 0 for that many pixels to the right of (x, y), for lines nearer the
// horizontal, and length < 0 for -length pixels downwards, for lines nearer the
// vertical. A horizontal or vertical line is one run.
template <class Run>
inline void RasterRuns(int x1, int y1, int x2, int y2, Run run) {
  int dx = x2 - x1, dy = y2 - y1;
  int adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  if (adx >= ady) {
    if (x1 > x2) { int t = x1; x1 = x2; x2 = t; t = y1; y1 = y2; y2 = t; }
    int sy = y2 >= y1 ? 1 : -1;
    int err = adx / 2, start = x1;
    for (int x = x1, y = y1; x <= x2; ++x) {
      err -= ady;
      if (err < 0) {
        run(start, y, x - start + 1);
        start = x + 1;
        y += sy;
        err += adx;
      } else if (x == x2) {
        run(start, y, x - start + 1);
      }
    }
  } else {
    if (y1 > y2) { int t = x1; x1 = x2; x2 = t; t = y1; y1 = y2; y2 = t; }
    int sx = x2 >= x1 ? 1 : -1;
    int err = ady / 2, start = y1;
    for (int y = y1, x = x1; y <= y2; ++y) {
      err -= adx;
      if (err < 0) {
        run(x, start, -(y - start + 1));
        start = y + 1;
        x += sx;
        err += ady;
      } else if (y == y2) {
        run(x, start, -(y - start + 1));
      }
    }
  }
}
