#include "small_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <map>
#include <set>

#include "cp866.h"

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

Glyph SkeletonGlyph(const std::vector<Point>& pixels, int width) {
  auto key = [](Point p) { return std::make_pair(p.x, p.y); };
  std::set<std::pair<int, int>> on;
  for (const Point& p : pixels) on.insert(key(p));
  auto has = [&](int x, int y) { return on.count({x, y}) > 0; };

  // Unit steps between neighbouring pixels; a corner step only where no side step
  // already links the two pixels through a third.
  const Point dirs[4] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
  std::set<std::pair<std::pair<int, int>, int>> steps;  // (pixel, direction)
  std::set<std::pair<int, int>> linked;
  for (const auto& p : on) {
    int x = p.first, y = p.second;
    for (int d = 0; d < 4; ++d) {
      int nx = x + dirs[d].x, ny = y + dirs[d].y;
      if (!has(nx, ny)) continue;
      if (d >= 2 && (has(nx, y) || has(x, ny))) continue;
      steps.insert({p, d});
      linked.insert(p);
      linked.insert({nx, ny});
    }
  }
  // Straight runs of steps become one segment each.
  struct Seg {
    Point a, b;
  };
  std::vector<Seg> segs;
  for (const auto& s : steps) {
    int d = s.second;
    Point start{s.first.first, s.first.second};
    if (steps.count({{start.x - dirs[d].x, start.y - dirs[d].y}, d})) continue;  // not a run start
    Point end = start;
    while (steps.count({{end.x, end.y}, d})) end = {end.x + dirs[d].x, end.y + dirs[d].y};
    segs.push_back({start, end});
  }
  for (const auto& p : on)
    if (!linked.count(p)) segs.push_back({{p.first, p.second}, {p.first, p.second}});

  // Chain segments that share ends into paths, starting where an odd number of
  // segments meet so that a path runs as far as it can.
  std::map<std::pair<int, int>, std::vector<int>> at;
  for (int i = 0; i < int(segs.size()); ++i) {
    at[key(segs[size_t(i)].a)].push_back(i);
    if (segs[size_t(i)].b != segs[size_t(i)].a) at[key(segs[size_t(i)].b)].push_back(i);
  }
  std::vector<bool> used(segs.size(), false);
  auto unusedAt = [&](Point p) {
    int n = 0;
    for (int i : at[key(p)]) n += !used[size_t(i)];
    return n;
  };
  Glyph g;
  g.width = width;
  for (;;) {
    int pick = -1;
    Point from{0, 0};
    for (int i = 0; i < int(segs.size()) && pick < 0; ++i) {
      if (used[size_t(i)]) continue;
      if (unusedAt(segs[size_t(i)].a) % 2) pick = i, from = segs[size_t(i)].a;
      else if (unusedAt(segs[size_t(i)].b) % 2) pick = i, from = segs[size_t(i)].b;
    }
    for (int i = 0; i < int(segs.size()) && pick < 0; ++i)
      if (!used[size_t(i)]) pick = i, from = segs[size_t(i)].a;
    if (pick < 0) break;
    g.MoveTo(from);
    Point cur = from;
    for (int next = pick; next >= 0;) {
      used[size_t(next)] = true;
      const Seg& s = segs[size_t(next)];
      cur = s.a == cur ? s.b : s.a;
      g.DrawTo(cur);
      next = -1;
      for (int i : at[key(cur)])
        if (!used[size_t(i)]) { next = i; break; }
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
  long unicode = code == 127 ? 0x2302 : Cp866ToUnicode(code);
  if (unicode < 0) return *error = "code " + std::to_string(code) + " has no Unicode", false;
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
