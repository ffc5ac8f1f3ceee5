#include "buildtools/mkchr/outline_check.h"

#include <algorithm>
#include <cstdint>

namespace mkchr {

std::vector<Segment> GlyphSegments(const StrokeFont& font, unsigned char code, int m, int d,
                                   int ox, int oy) {
  std::vector<Segment> out;
  Stroke s;
  int px = ox, py = oy;
  for (int k = 0; GlyphStroke(font, code, k, &s); ++k) {
    int x = ox + s.x * m / d, y = oy - s.y * m / d;
    if (s.op == StrokeDraw) out.push_back({px, py, x, y});
    px = x;
    py = y;
  }
  return out;
}

namespace {

long long Cross(long long ax, long long ay, long long bx, long long by, long long cx,
                long long cy) {
  return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

bool OnSegment(const Segment& s, int x, int y) {
  return Cross(s.x1, s.y1, s.x2, s.y2, x, y) == 0 && x >= std::min(s.x1, s.x2) &&
         x <= std::max(s.x1, s.x2) && y >= std::min(s.y1, s.y2) && y <= std::max(s.y1, s.y2);
}

int Sign(long long v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

bool Intersect(const Segment& a, const Segment& b) {
  int d1 = Sign(Cross(a.x1, a.y1, a.x2, a.y2, b.x1, b.y1));
  int d2 = Sign(Cross(a.x1, a.y1, a.x2, a.y2, b.x2, b.y2));
  int d3 = Sign(Cross(b.x1, b.y1, b.x2, b.y2, a.x1, a.y1));
  int d4 = Sign(Cross(b.x1, b.y1, b.x2, b.y2, a.x2, a.y2));
  if (d1 * d2 < 0 && d3 * d4 < 0) return true;
  return OnSegment(a, b.x1, b.y1) || OnSegment(a, b.x2, b.y2) ||
         OnSegment(b, a.x1, a.y1) || OnSegment(b, a.x2, a.y2);
}

}  // namespace

bool ContoursTouch(const StrokeFont& font, unsigned char code, std::string* where) {
  std::vector<Polygon> polys = ChainSegments(GlyphSegments(font, code, 1, 1, 0, 0));
  struct Edge {
    Segment s;
    int poly, index, count;
  };
  std::vector<Edge> edges;
  for (int p = 0; p < int(polys.size()); ++p) {
    if (!polys[size_t(p)].closed) continue;
    const Polygon& q = polys[size_t(p)];
    int n = int(q.xs.size()) - 1;
    for (int i = 0; i < n; ++i)
      edges.push_back({{q.xs[size_t(i)], q.ys[size_t(i)], q.xs[size_t(i) + 1], q.ys[size_t(i) + 1]}, p, i, n});
  }
  for (size_t i = 0; i < edges.size(); ++i) {
    for (size_t j = i + 1; j < edges.size(); ++j) {
      const Edge &a = edges[i], &b = edges[j];
      bool neighbours = a.poly == b.poly && ((a.index + 1) % a.count == b.index ||
                                             (b.index + 1) % b.count == a.index);
      if (neighbours && a.count <= 2) {
        if (where) *where = "degenerate contour";
        return true;
      }
      bool hit;
      if (neighbours) {
        // Neighbours share their corner; they must not fold back along one line.
        bool aFirst = (a.index + 1) % a.count == b.index;
        const Segment& f = aFirst ? a.s : b.s;
        const Segment& g = aFirst ? b.s : a.s;
        hit = Cross(f.x1, f.y1, f.x2, f.y2, g.x2, g.y2) == 0 &&
              (f.x2 - f.x1) * (g.x2 - g.x1) + (f.y2 - f.y1) * (g.y2 - g.y1) < 0;
      } else {
        hit = Intersect(a.s, b.s);
      }
      if (hit) {
        if (where)
          *where = "(" + std::to_string(a.s.x1) + "," + std::to_string(-a.s.y1) + ")-(" +
                   std::to_string(a.s.x2) + "," + std::to_string(-a.s.y2) + ") meets (" +
                   std::to_string(b.s.x1) + "," + std::to_string(-b.s.y1) + ")-(" +
                   std::to_string(b.s.x2) + "," + std::to_string(-b.s.y2) + ")";
        return true;
      }
    }
  }
  return false;
}

GlyphRegions AnalyseGlyph(const StrokeFont& font, unsigned char code, int m, int d) {
  GlyphRegions r;
  std::vector<Segment> segs = GlyphSegments(font, code, m, d, 0, 0);
  if (segs.empty()) return r;
  // A raster just large enough for the glyph with a margin of background around it.
  const int margin = 2;
  int x0 = segs[0].x1, x1 = x0, y0 = segs[0].y1, y1 = y0;
  for (const Segment& s : segs) {
    x0 = std::min({x0, s.x1, s.x2});
    x1 = std::max({x1, s.x1, s.x2});
    y0 = std::min({y0, s.y1, s.y2});
    y1 = std::max({y1, s.y1, s.y2});
  }
  for (Segment& s : segs) {
    s.x1 += margin - x0, s.x2 += margin - x0;
    s.y1 += margin - y0, s.y2 += margin - y0;
  }
  int w = x1 - x0 + 1 + 2 * margin, h = y1 - y0 + 1 + 2 * margin;
  Bitmap b(w, h, 0);
  BitmapSink sink(&b, 1);
  for (const Segment& s : segs) sink.Line(s.x1, s.y1, s.x2, s.y2);
  std::vector<Polygon> polys = ChainSegments(segs);
  for (const Polygon& p : polys) r.closedAny = r.closedAny || p.closed;
  std::vector<uint8_t> background(b.px.size()), inside(b.px.size());
  for (int y = 0; y < h; ++y) {
    std::vector<uint8_t> row = InsideRow(polys, y, w);
    for (int x = 0; x < w; ++x) {
      size_t i = size_t(y) * w + x;
      background[i] = b.px[i] == 0;
      inside[i] = background[i] && row[size_t(x)];
    }
  }
  for (const std::vector<int>& region : Regions(b, background)) {
    bool in = false, out = false;
    for (int i : region) (inside[size_t(i)] ? in : out) = true;
    if (in && out) r.mixed = true;
    if (in) {
      int n = int(region.size());
      r.smallest = r.regions == 0 || n < r.smallest ? n : r.smallest;
      ++r.regions;
    }
  }
  return r;
}

std::string CheckOutlineGlyph(const StrokeFont& font, unsigned char code,
                              const std::vector<int>& sizes) {
  std::string where;
  if (ContoursTouch(font, code, &where)) return "contours touch: " + where;
  GlyphRegions reference = AnalyseGlyph(font, code, 8, 1);
  if (reference.mixed) return "inside and outside meet at scale 8";
  for (int size : sizes) {
    int m, d;
    SizeFactor(size, &m, &d);
    GlyphRegions r = AnalyseGlyph(font, code, m, d);
    if (r.mixed) return "inside and outside meet at size " + std::to_string(size);
    if (r.regions != reference.regions)
      return std::to_string(r.regions) + " inside regions at size " + std::to_string(size) +
             ", " + std::to_string(reference.regions) + " in the outline";
  }
  return "";
}

}  // namespace mkchr
