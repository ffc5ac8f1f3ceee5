// The title's "@", drawn by hand on the font's grid: at size 9 (factor 3) one font unit
// is three pixels, so its curves are lattice polygons whose corners turn by small,
// even steps.
#include <cmath>
#include <vector>

#include "buildtools/mkchr/outline_font.h"

namespace mkchr {

namespace {

long long Turn(const Point& a, const Point& b, const Point& c) {
  return (long long)(b.x - a.x) * (c.y - a.y) - (long long)(b.y - a.y) * (c.x - a.x);
}

// The lattice points nearest to an elliptic arc from angle `from` to `to` (degrees,
// counter-clockwise when to > from), one every `step` degrees, kept as a convex chain:
// no repeated points, no point on a line between its neighbours, no dent.
std::vector<Point> Arc(double cx, double cy, double rx, double ry, double from, double to,
                       double step) {
  const double pi = 3.14159265358979323846;
  std::vector<Point> pts;
  const int steps = int(std::ceil(std::fabs(to - from) / step));
  for (int i = 0; i <= steps; ++i) {
    double a = (from + (to - from) * i / steps) * pi / 180;
    Point p{int(std::lround(cx + rx * std::cos(a))), int(std::lround(cy + ry * std::sin(a)))};
    if (pts.empty() || pts.back() != p) pts.push_back(p);
  }
  const long long sense = to > from ? 1 : -1;
  bool changed = true;
  while (changed) {
    changed = false;
    for (size_t i = 1; i + 1 < pts.size(); ++i) {
      if (Turn(pts[i - 1], pts[i], pts[i + 1]) * sense <= 0) {
        pts.erase(pts.begin() + long(i));
        changed = true;
        break;
      }
    }
  }
  return pts;
}

// A closed lattice ellipse, clockwise (a hole inside a counter-clockwise outline).
std::vector<Point> HoleEllipse(double cx, double cy, double rx, double ry) {
  std::vector<Point> pts = Arc(cx, cy, rx, ry, 360, 0, 10);
  if (pts.size() > 1 && pts.front() == pts.back()) pts.pop_back();
  return pts;
}

}  // namespace

// Font units: x 0..21, y 9..30, so that at size 9 with the baseline on row 97 the sign
// covers columns 80..143 and rows 7..70. The inner letter is an "a": one outline round
// the bowl and the stem together, a hole for the bowl's counter, and an open line
// between bowl and stem that parts the inside into the two strokes the title fills,
// the bowl's stroke thickest on the left. The ring is a single open line that leaves
// the foot of the stem.
Glyph AtSign() {
  Glyph g;
  // Bowl and stem, counter-clockwise: up the stem's right side, over the arch to the
  // left and round the bowl's underside back to the stem.
  g.Contour({{16, 13}, {16, 26}, {8, 26}, {6, 25}, {4, 23}, {3, 21}, {3, 18}, {4, 16},
             {6, 14}, {8, 13}});
  g.Contour(HoleEllipse(10, 19.5, 2.5, 3.5));
  // Where the bowl meets the stem.
  g.Polyline({{14, 26}, {14, 13}});
  // Ring: from the foot of the stem out to the right, up and round to the lower right.
  std::vector<Point> ring{{16, 13}};
  std::vector<Point> round = Arc(10.5, 19.5, 10.5, 10.5, -30, 300, 3);
  ring.insert(ring.end(), round.begin(), round.end());
  g.Polyline(ring);
  g.width = 23;
  g.Finish();
  return g;
}

}  // namespace mkchr
