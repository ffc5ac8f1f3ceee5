// The one pixel set of a one-pixel line, shared by everything that draws or predicts
// lines: the graphics drivers, stroked text and the tools that place fill seeds inside
// glyph outlines. A seed is only safe if the tool sees exactly the pixels the screen gets.
// The VGA driver walks lines in assembly (DriverLine in dos/planes.asm) by the same rule,
// step for step; the DOS screen tests hold its pixels to these.
#pragma once

// A line walked along its major axis a (x, or y for lines nearer the vertical) from
// its end with the smaller a to the other, the minor axis b stepping by sb whenever
// the error term, started at da / 2, drops below zero. The walk does not depend on the
// direction in which the line is given, ties in the error term rounding the same way.
struct LineWalk {
  bool steep;      // the major axis is y
  int a1, a2, b;   // major coordinates of the ends, minor coordinate at a1
  int sb, da, db;  // minor step, lengths along both axes
};

inline LineWalk Walk(int x1, int y1, int x2, int y2) {
  int dx = x2 - x1, dy = y2 - y1;
  int adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  LineWalk w;
  w.steep = ady > adx;
  if (w.steep) {
    if (y1 > y2) { int t = x1; x1 = x2; x2 = t; t = y1; y1 = y2; y2 = t; }
    w.a1 = y1; w.a2 = y2; w.b = x1; w.sb = x2 >= x1 ? 1 : -1; w.da = ady; w.db = adx;
  } else {
    if (x1 > x2) { int t = x1; x1 = x2; x2 = t; t = y1; y1 = y2; y2 = t; }
    w.a1 = x1; w.a2 = x2; w.b = y1; w.sb = y2 >= y1 ? 1 : -1; w.da = adx; w.db = ady;
  }
  return w;
}

// Calls plot(x, y) for every pixel of the line from (x1, y1) to (x2, y2), both ends
// included, in the order of the walk (Bresenham).
template <class Plot>
inline void RasterLine(int x1, int y1, int x2, int y2, Plot plot) {
  LineWalk w = Walk(x1, y1, x2, y2);
  int err = w.da / 2;
  for (int a = w.a1, b = w.b; a <= w.a2; ++a) {
    if (w.steep) plot(b, a); else plot(a, b);
    err -= w.db;
    if (err < 0) { b += w.sb; err += w.da; }
  }
}

// The same pixels as RasterLine, handed on as straight runs along the major axis:
// run(x, y, length) with length > 0 for that many pixels to the right of (x, y), for
// lines nearer the horizontal, and length < 0 for -length pixels downwards, for lines
// nearer the vertical. A horizontal or vertical line is one run, given without a walk
// along it (the edges of rectangles).
template <class Run>
inline void RasterRuns(int x1, int y1, int x2, int y2, Run run) {
  if (x1 == x2 || y1 == y2) {
    if (x1 > x2) { int t = x1; x1 = x2; x2 = t; }
    if (y1 > y2) { int t = y1; y1 = y2; y2 = t; }
    run(x1, y1, y1 == y2 ? x2 - x1 + 1 : y1 - y2 - 1);
    return;
  }
  LineWalk w = Walk(x1, y1, x2, y2);
  int err = w.da / 2;
  for (int a = w.a1, b = w.b; a <= w.a2; ++a) {
    // The run goes on until the minor coordinate steps after pixel a, or the line ends.
    int start = a;
    while (a < w.a2 && (err -= w.db) >= 0) ++a;
    int n = a - start + 1;
    run(w.steep ? b : start, w.steep ? start : b, w.steep ? -n : n);
    b += w.sb;
    err += w.da;
  }
}
