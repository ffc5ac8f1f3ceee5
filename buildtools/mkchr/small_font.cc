#include "buildtools/mkchr/small_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

#include "buildtools/mkchr/box_glyphs.h"
#include "platform/cp866.h"
#include "platform/graph/line.h"

namespace mkchr {

FontHeader SmallFontHeader() {
  FontHeader h;
  h.name = "LITT";
  h.description = "Small stroke font, code page 866, made by mkchr";
  h.first = 32;
  h.capTop = 6;
  h.baseline = 0;
  h.descBottom = -2;
  return h;
}

namespace {

// A dot of the bitmap (a blob within 3 x 3 pixels, such as the period's small cross)
// drawn as the ring of its edge pixels plus its middle: the same pixels at factor 1,
// and a small round dot rather than a cross when enlarged. False when the blob's edge
// pixels do not form a ring of touching pixels.
bool DotRing(const std::vector<Point>& blob, std::vector<std::vector<Point>>* paths) {
  int x0 = blob[0].x, x1 = x0, y0 = blob[0].y, y1 = y0;
  for (const Point& p : blob) {
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  if (blob.size() < 4 || x1 - x0 != 2 || y1 - y0 != 2) return false;
  // Order the pixels around the middle of the 3 x 3 box; the middle pixel itself
  // becomes a dot.
  std::vector<Point> ring;
  bool middle = false;
  const Point around[8] = {{2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}, {0, 0}, {1, 0}, {2, 0}};
  for (const Point& d : around)
    for (const Point& p : blob)
      if (p.x - x0 == d.x && p.y - y0 == d.y) ring.push_back(p);
  for (const Point& p : blob) middle = middle || (p.x - x0 == 1 && p.y - y0 == 1);
  for (size_t i = 0; i < ring.size(); ++i) {
    const Point &a = ring[i], &b = ring[(i + 1) % ring.size()];
    if (std::abs(a.x - b.x) > 1 || std::abs(a.y - b.y) > 1) return false;
  }
  ring.push_back(ring[0]);
  paths->push_back(ring);
  if (middle) paths->push_back({{x0 + 1, y0 + 1}});
  return true;
}

}  // namespace

Glyph SkeletonGlyph(const std::vector<Point>& allPixels, int width) {
  auto key = [](Point p) { return std::make_pair(p.x, p.y); };
  std::vector<std::vector<Point>> paths;

  // Dots first: 8-connected blobs that fit a 3 x 3 box.
  std::set<std::pair<int, int>> on;
  {
    std::set<std::pair<int, int>> left;
    for (const Point& p : allPixels) left.insert(key(p));
    while (!left.empty()) {
      std::vector<Point> blob, stack{{left.begin()->first, left.begin()->second}};
      left.erase(left.begin());
      while (!stack.empty()) {
        Point p = stack.back();
        stack.pop_back();
        blob.push_back(p);
        for (int dx = -1; dx <= 1; ++dx)
          for (int dy = -1; dy <= 1; ++dy)
            if (left.erase({p.x + dx, p.y + dy})) stack.push_back({p.x + dx, p.y + dy});
      }
      std::sort(blob.begin(), blob.end(),
                [](const Point& a, const Point& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
      if (!DotRing(blob, &paths))
        for (const Point& p : blob) on.insert(key(p));
    }
  }
  auto has = [&](int x, int y) { return on.count({x, y}) > 0; };

  // Unit steps between neighbouring pixels; a corner step only where no side step
  // already links the two pixels through a third.
  const Point dirs[4] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
  struct Step {
    Point a, b;
  };
  std::vector<Step> steps;
  std::map<std::pair<int, int>, std::vector<int>> at;  // pixel -> steps touching it
  for (const auto& p : on) {
    int x = p.first, y = p.second;
    for (int d = 0; d < 4; ++d) {
      int nx = x + dirs[d].x, ny = y + dirs[d].y;
      if (!has(nx, ny)) continue;
      if (d >= 2 && (has(nx, y) || has(x, ny))) continue;
      at[p].push_back(int(steps.size()));
      at[{nx, ny}].push_back(int(steps.size()));
      steps.push_back({{x, y}, {nx, ny}});
    }
  }

  // Walk the steps into pixel paths, starting where an odd number of unused steps
  // meet so that each path runs as far as it can; lone pixels are paths of one.
  std::vector<bool> used(steps.size(), false);
  auto unusedAt = [&](const std::pair<int, int>& p) {
    int n = 0;
    for (int i : at[p]) n += !used[size_t(i)];
    return n;
  };
  for (;;) {
    Point from{0, 0};
    bool found = false;
    for (const auto& p : on)  // line ends first, then other odd meeting points
      if (!found && unusedAt(p) == 1) from = {p.first, p.second}, found = true;
    for (const auto& p : on)
      if (!found && unusedAt(p) % 2) from = {p.first, p.second}, found = true;
    for (const auto& p : on)
      if (!found && unusedAt(p) > 0) from = {p.first, p.second}, found = true;
    if (!found) break;
    std::vector<Point> path{from};
    Point heading{0, 0};
    for (Point cur = from;;) {
      // Go on straight where the path can, so that straight strokes stay whole.
      int next = -1;
      for (int i : at[key(cur)]) {
        if (used[size_t(i)]) continue;
        const Step& st = steps[size_t(i)];
        Point to = st.a == cur ? st.b : st.a;
        if (next < 0 || (to.x - cur.x == heading.x && to.y - cur.y == heading.y)) next = i;
      }
      if (next < 0) break;
      {
        const Step& st = steps[size_t(next)];
        Point to = st.a == cur ? st.b : st.a;
        heading = {to.x - cur.x, to.y - cur.y};
      }
      used[size_t(next)] = true;
      cur = steps[size_t(next)].a == cur ? steps[size_t(next)].b : steps[size_t(next)].a;
      path.push_back(cur);
    }
    paths.push_back(path);
  }
  for (const auto& p : on)
    if (at[p].empty()) paths.push_back({{p.first, p.second}});

  // Each path as few lines as possible: a line may replace a stretch of the path only
  // when the line rasteriser draws exactly that stretch's pixels.
  auto sameRaster = [&](const std::vector<Point>& path, size_t i, size_t j) {
    std::set<std::pair<int, int>> want, got;
    for (size_t k = i; k <= j; ++k) want.insert(key(path[k]));
    if (want.size() != j - i + 1) return false;
    RasterLine(path[i].x, path[i].y, path[j].x, path[j].y,
               [&](int x, int y) { got.insert({x, y}); });
    return got == want;
  };
  // Only straight runs of steps merge: a staircase drawn as one slanted line would
  // look right at factor 1 but cut the corners of the bitmap's shape when enlarged.
  auto straight = [&](const std::vector<Point>& path, size_t i, size_t j) {
    int dx = path[i + 1].x - path[i].x, dy = path[i + 1].y - path[i].y;
    for (size_t k = i + 1; k < j; ++k)
      if (path[k + 1].x - path[k].x != dx || path[k + 1].y - path[k].y != dy) return false;
    return true;
  };
  Glyph g;
  g.width = width;
  for (const std::vector<Point>& path : paths) {
    g.MoveTo(path[0]);
    if (path.size() == 1) g.DrawTo(path[0]);
    for (size_t i = 0; i + 1 < path.size();) {
      size_t j = i + 1;
      while (j + 1 < path.size() && straight(path, i, j + 1) && sameRaster(path, i, j + 1)) ++j;
      g.DrawTo(path[j]);
      i = j;
    }
  }
  g.Finish();
  return g;
}

bool SmallGlyph(const std::string& path, unsigned char code, Glyph* glyph, std::string* error) {
  static FT_Library library = nullptr;
  static FT_Face face = nullptr;
  static std::string facePath;
  if (!library && FT_Init_FreeType(&library)) return *error = "FreeType fails", false;
  if (facePath != path) {
    if (FT_New_Face(library, path.c_str(), 0, &face) || face->num_fixed_sizes < 1 ||
        FT_Select_Size(face, 0) || FT_Select_Charmap(face, FT_ENCODING_UNICODE))
      return *error = "cannot open the bitmap font " + path, false;
    facePath = path;
  }
  long unicode = cp866::FontCharacter(code);
  // Shades and blocks as a few lines rather than every pixel of the bitmap.
  if ((unicode >= 0x2580 && unicode <= 0x2593) && BoxGlyph(unicode, Cell{6, -2, 6, 1}, glyph))
    return true;
  FT_UInt index = FT_Get_Char_Index(face, FT_ULong(unicode));
  if (!index && unicode != 0x20)
    return *error = "the bitmap font has no glyph for U+" + std::to_string(unicode), false;
  if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO))
    return *error = "cannot load glyph for code " + std::to_string(code), false;
  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bm = slot->bitmap;
  std::vector<Point> pixels;
  for (unsigned row = 0; row < bm.rows; ++row)
    for (unsigned col = 0; col < bm.width; ++col)
      if (bm.buffer[row * unsigned(bm.pitch) + col / 8] & (0x80 >> (col % 8)))
        pixels.push_back({slot->bitmap_left + int(col), slot->bitmap_top - 1 - int(row)});
  *glyph = SkeletonGlyph(pixels, int(slot->advance.x >> 6));
  return true;
}

}  // namespace mkchr
