#include "buildtools/mkchr/outline_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cmath>

#include "buildtools/mkchr/box_glyphs.h"
#include "platform/cp866.h"

namespace mkchr {

FontHeader OutlineFontHeader() {
  FontHeader h;
  h.name = "SIMP";
  h.description = "Outline stroke font, code page 866, made by mkchr";
  h.first = 32;
  h.capTop = 48;
  h.baseline = 0;
  h.descBottom = -11;
  return h;
}

namespace {

struct FPoint {
  double x, y;
};

// Contours of a TrueType outline as polylines, curves subdivided finely.
struct Flattener {
  double sx, sy;
  std::vector<std::vector<FPoint>> contours;
  FPoint last{0, 0};

  FPoint Scale(const FT_Vector* v) const { return {v->x * sx, v->y * sy}; }
  void Add(FPoint p) {
    contours.back().push_back(p);
    last = p;
  }
  static int Move(const FT_Vector* to, void* user) {
    Flattener* f = static_cast<Flattener*>(user);
    f->contours.emplace_back();
    f->Add(f->Scale(to));
    return 0;
  }
  static int Line(const FT_Vector* to, void* user) {
    Flattener* f = static_cast<Flattener*>(user);
    f->Add(f->Scale(to));
    return 0;
  }
  static int Conic(const FT_Vector* c, const FT_Vector* to, void* user) {
    Flattener* f = static_cast<Flattener*>(user);
    FPoint p0 = f->last, p1 = f->Scale(c), p2 = f->Scale(to);
    const int n = 16;
    for (int i = 1; i <= n; ++i) {
      double t = double(i) / n, u = 1 - t;
      f->Add({u * u * p0.x + 2 * u * t * p1.x + t * t * p2.x,
              u * u * p0.y + 2 * u * t * p1.y + t * t * p2.y});
    }
    return 0;
  }
  static int Cubic(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to,
                   void* user) {
    Flattener* f = static_cast<Flattener*>(user);
    FPoint p0 = f->last, p1 = f->Scale(c1), p2 = f->Scale(c2), p3 = f->Scale(to);
    const int n = 16;
    for (int i = 1; i <= n; ++i) {
      double t = double(i) / n, u = 1 - t;
      f->Add({u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x,
              u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y});
    }
    return 0;
  }
};

double SegmentDistance(FPoint p, FPoint a, FPoint b) {
  double dx = b.x - a.x, dy = b.y - a.y, len = dx * dx + dy * dy;
  double t = len > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len : 0;
  t = t < 0 ? 0 : t > 1 ? 1 : t;
  double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
  return std::sqrt(ex * ex + ey * ey);
}

// Douglas-Peucker on pts[from..to], marking the points to keep.
void Simplify(const std::vector<FPoint>& pts, size_t from, size_t to, double tol,
              std::vector<bool>* keep) {
  if (to <= from + 1) return;
  double worst = -1;
  size_t at = from;
  for (size_t i = from + 1; i < to; ++i) {
    double d = SegmentDistance(pts[i], pts[from], pts[to]);
    if (d > worst) worst = d, at = i;
  }
  if (worst <= tol) return;
  (*keep)[at] = true;
  Simplify(pts, from, at, tol, keep);
  Simplify(pts, at, to, tol, keep);
}

// Rounds a flattened closed contour onto the grid, dropping repeated points, points
// on a straight line between their neighbours and spikes that go out and back.
std::vector<Point> RoundContour(std::vector<FPoint> pts, double tol) {
  if (pts.size() > 1 && std::fabs(pts.front().x - pts.back().x) < 1e-9 &&
      std::fabs(pts.front().y - pts.back().y) < 1e-9)
    pts.pop_back();
  std::vector<Point> out;
  if (pts.size() < 3) return out;
  // Split at the point farthest from the first, so both halves have fixed ends.
  size_t far = 0;
  double best = -1;
  for (size_t i = 1; i < pts.size(); ++i) {
    double d = std::hypot(pts[i].x - pts[0].x, pts[i].y - pts[0].y);
    if (d > best) best = d, far = i;
  }
  std::vector<FPoint> loop(pts);
  loop.push_back(pts[0]);
  std::vector<bool> keep(loop.size(), false);
  keep[0] = keep[far] = true;
  Simplify(loop, 0, far, tol, &keep);
  Simplify(loop, far, loop.size() - 1, tol, &keep);
  // Round letters dip a little below the baseline; on this coarse grid that would
  // be a whole unit, so the dip is snapped onto the baseline.
  auto roundY = [](double y) { return y > -1.0 && y < 0.5 ? 0 : int(std::lround(y)); };
  for (size_t i = 0; i < pts.size(); ++i)
    if (keep[i]) out.push_back({int(std::lround(loop[i].x)), roundY(loop[i].y)});
  bool changed = true;
  while (changed && out.size() >= 3) {
    changed = false;
    for (size_t i = 0; i < out.size() && out.size() >= 3; ++i) {
      const Point& a = out[(i + out.size() - 1) % out.size()];
      const Point& b = out[i];
      const Point& c = out[(i + 1) % out.size()];
      long long cross = (long long)(b.x - a.x) * (c.y - a.y) - (long long)(b.y - a.y) * (c.x - a.x);
      if (b == a || cross == 0) {
        out.erase(out.begin() + long(i));
        changed = true;
        break;
      }
    }
  }
  if (out.size() < 3) out.clear();
  return out;
}

}  // namespace

bool OutlineGlyph(const OutlineFontOptions& options, unsigned char code, double tolerance,
                  Glyph* glyph, std::string* error) {
  static FT_Library library = nullptr;
  static FT_Face face = nullptr;
  static std::string facePath;
  if (code == '@') {
    *glyph = AtSign();
    return true;
  }
  long unicode = cp866::FontCharacter(code);
  // Cells of the box shapes: a cell as wide as a digit, from the descenders to the caps.
  Cell cell{24, -11, 44, 3};
  if (BoxGlyph(unicode, cell, glyph)) return true;

  if (!library && FT_Init_FreeType(&library)) return *error = "FreeType fails", false;
  if (facePath != options.ttfPath) {
    if (FT_New_Face(library, options.ttfPath.c_str(), 0, &face))
      return *error = "cannot open " + options.ttfPath, false;
    facePath = options.ttfPath;
  }
  FT_UInt index = FT_Get_Char_Index(face, FT_ULong(unicode));
  if (!index && unicode != 0x20) {
    *error = "the font has no glyph for U+" + std::to_string(unicode);
    return false;
  }
  if (FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING))
    return *error = "cannot load glyph for code " + std::to_string(code), false;
  Flattener f;
  f.sx = options.widthScale;
  f.sy = options.capScale;
  FT_Outline_Funcs funcs{};
  funcs.move_to = &Flattener::Move;
  funcs.line_to = &Flattener::Line;
  funcs.conic_to = &Flattener::Conic;
  funcs.cubic_to = &Flattener::Cubic;
  if (FT_Outline_Decompose(&face->glyph->outline, &funcs, &f))
    return *error = "cannot read outline of code " + std::to_string(code), false;
  *glyph = Glyph();
  for (const std::vector<FPoint>& c : f.contours) {
    std::vector<Point> pts = RoundContour(c, tolerance);
    if (!pts.empty()) glyph->Contour(pts);
  }
  glyph->width = int(std::lround(face->glyph->metrics.horiAdvance * options.widthScale));
  glyph->Finish();
  return true;
}

}  // namespace mkchr
