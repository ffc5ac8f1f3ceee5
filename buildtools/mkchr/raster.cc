#include "buildtools/mkchr/raster.h"

#include <algorithm>

#include "platform/graph/line.h"

namespace mkchr {

void BitmapSink::Line(int x1, int y1, int x2, int y2) {
  Bitmap* b = bitmap;
  uint8_t c = colour;
  RasterLine(x1, y1, x2, y2, [b, c](int x, int y) {
    if (b->In(x, y)) b->At(x, y) = c;
  });
}

std::vector<Polygon> ChainSegments(const std::vector<Segment>& segments) {
  std::vector<Polygon> polys;
  for (const Segment& s : segments) {
    if (polys.empty() || polys.back().xs.back() != s.x1 || polys.back().ys.back() != s.y1 ||
        polys.back().closed) {
      polys.emplace_back();
      polys.back().xs.push_back(s.x1);
      polys.back().ys.push_back(s.y1);
    }
    Polygon& p = polys.back();
    p.xs.push_back(s.x2);
    p.ys.push_back(s.y2);
    p.closed = p.xs.size() > 2 && s.x2 == p.xs[0] && s.y2 == p.ys[0];
  }
  return polys;
}

namespace {

// The test points sit a little off the pixel centres so that a ray never runs
// through a vertex (all vertices are whole numbers).
const double kOffX = 0.000123, kOffY = 0.000471;

// Crossings of the horizontal line at height y with the closed polygons: x and the
// winding direction of each.
std::vector<std::pair<double, int>> Crossings(const std::vector<Polygon>& polys, double y) {
  std::vector<std::pair<double, int>> out;
  for (const Polygon& p : polys) {
    if (!p.closed) continue;
    for (size_t i = 0; i + 1 < p.xs.size(); ++i) {
      double x1 = p.xs[i], y1 = p.ys[i], x2 = p.xs[i + 1], y2 = p.ys[i + 1];
      if ((y1 <= y) != (y2 <= y))
        out.push_back({x1 + (y - y1) * (x2 - x1) / (y2 - y1), y2 > y1 ? 1 : -1});
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

bool InsideClosed(const std::vector<Polygon>& polys, int px, int py) {
  int winding = 0;
  for (const auto& c : Crossings(polys, py + kOffY))
    if (c.first > px + kOffX) winding += c.second;
  return winding != 0;
}

std::vector<uint8_t> InsideRow(const std::vector<Polygon>& polys, int y, int width) {
  std::vector<uint8_t> row(size_t(width), 0);
  std::vector<std::pair<double, int>> c = Crossings(polys, y + kOffY);
  // Winding to the right of a point = sum over crossings beyond it; sweep from the
  // right end.
  int winding = 0;
  size_t k = c.size();
  for (int x = width - 1; x >= 0; --x) {
    while (k > 0 && c[k - 1].first > x + kOffX) winding += c[--k].second;
    row[size_t(x)] = winding != 0;
  }
  return row;
}

FillResult FloodFill4(Bitmap* b, int x, int y, uint8_t border, uint8_t colour) {
  FillResult r;
  if (!b->In(x, y) || b->At(x, y) == border) return r;
  std::vector<uint8_t> seen(b->px.size(), 0);
  std::vector<int> stack{y * b->w + x};
  seen[size_t(stack[0])] = 1;
  while (!stack.empty()) {
    int i = stack.back();
    stack.pop_back();
    int cx = i % b->w, cy = i / b->w;
    b->px[size_t(i)] = colour;
    ++r.pixels;
    if (cx == 0 || cy == 0 || cx == b->w - 1 || cy == b->h - 1) r.touchedEdge = true;
    const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
    for (int k = 0; k < 4; ++k) {
      int nx = cx + dx[k], ny = cy + dy[k];
      if (!b->In(nx, ny)) continue;
      int n = ny * b->w + nx;
      if (seen[size_t(n)] || b->px[size_t(n)] == border) continue;
      seen[size_t(n)] = 1;
      stack.push_back(n);
    }
  }
  return r;
}

std::vector<std::vector<int>> Regions(const Bitmap& shape,
                                      const std::vector<uint8_t>& member) {
  std::vector<std::vector<int>> regions;
  std::vector<int> label(member.size(), -1);
  for (int start = 0; start < int(member.size()); ++start) {
    if (!member[size_t(start)] || label[size_t(start)] >= 0) continue;
    int id = int(regions.size());
    regions.emplace_back();
    std::vector<int> stack{start};
    label[size_t(start)] = id;
    while (!stack.empty()) {
      int i = stack.back();
      stack.pop_back();
      regions[size_t(id)].push_back(i);
      int cx = i % shape.w, cy = i / shape.w;
      const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
      for (int k = 0; k < 4; ++k) {
        int nx = cx + dx[k], ny = cy + dy[k];
        if (!shape.In(nx, ny)) continue;
        int n = ny * shape.w + nx;
        if (!member[size_t(n)] || label[size_t(n)] >= 0) continue;
        label[size_t(n)] = id;
        stack.push_back(n);
      }
    }
    std::sort(regions[size_t(id)].begin(), regions[size_t(id)].end());
  }
  return regions;
}

}  // namespace mkchr
