#include "buildtools/mkchr/box_glyphs.h"

namespace mkchr {

namespace {

// Arms left, right, up, down of the box-drawing shapes in code page 866: 0 none,
// 1 single, 2 double.
struct BoxShape {
  long unicode;
  const char* arms;
};
const BoxShape kShapes[] = {
    {0x2502, "0011"}, {0x2524, "1011"}, {0x2561, "2011"}, {0x2562, "1022"},
    {0x2556, "1002"}, {0x2555, "2001"}, {0x2563, "2022"}, {0x2551, "0022"},
    {0x2557, "2002"}, {0x255D, "2020"}, {0x255C, "1020"}, {0x255B, "2010"},
    {0x2510, "1001"}, {0x2514, "0110"}, {0x2534, "1110"}, {0x252C, "1101"},
    {0x251C, "0111"}, {0x2500, "1100"}, {0x253C, "1111"}, {0x255E, "0211"},
    {0x255F, "0122"}, {0x255A, "0220"}, {0x2554, "0202"}, {0x2569, "2220"},
    {0x2566, "2202"}, {0x2560, "0222"}, {0x2550, "2200"}, {0x256C, "2222"},
    {0x2567, "2210"}, {0x2568, "1120"}, {0x2564, "2201"}, {0x2565, "1102"},
    {0x2559, "0120"}, {0x2558, "0210"}, {0x2552, "0201"}, {0x2553, "0102"},
    {0x256B, "1122"}, {0x256A, "2211"}, {0x2518, "1010"}, {0x250C, "0101"},
};

void Rect(Glyph* g, int x1, int y1, int x2, int y2) {
  g->Contour({{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}});
}

}  // namespace

bool BoxGlyph(long unicode, const Cell& c, Glyph* g) {
  *g = Glyph();
  g->width = c.width;
  const int right = c.width - 1, cx = (c.width - 1) / 2, cy = (c.top + c.bottom) / 2;
  const int k = c.gap;
  switch (unicode) {
    case 0x2588: Rect(g, 0, c.bottom, right, c.top); break;  // full block
    case 0x2584: Rect(g, 0, c.bottom, right, cy); break;     // lower half
    case 0x2580: Rect(g, 0, cy + 1, right, c.top); break;    // upper half
    case 0x258C: Rect(g, 0, c.bottom, cx, c.top); break;     // left half
    case 0x2590: Rect(g, cx + 1, c.bottom, right, c.top); break;  // right half
    case 0x2591:
    case 0x2592:
    case 0x2593: {
      // Diagonal hatching, denser for the darker shades.
      int step = unicode == 0x2591 ? 3 * k + 2 : unicode == 0x2592 ? 2 * k + 1 : k + 1;
      int h = c.top - c.bottom;
      for (int s = -h; s <= right; s += step) {
        int x1 = s, y1 = c.bottom, x2 = s + h, y2 = c.top;
        if (x1 < 0) { y1 -= x1; x1 = 0; }
        if (x2 > right) { y2 -= x2 - right; x2 = right; }
        if (x1 > x2) continue;
        g->Polyline({{x1, y1}, {x2, y2}});
      }
      break;
    }
    default: {
      const BoxShape* shape = nullptr;
      for (const BoxShape& s : kShapes)
        if (s.unicode == unicode) shape = &s;
      if (!shape) return false;
      int left = shape->arms[0] - '0', rgt = shape->arms[1] - '0',
          up = shape->arms[2] - '0', down = shape->arms[3] - '0';
      // A double arm reaches past the centre by the gap so that its lines meet the
      // lines of the arms across.
      auto horizontal = [&](int weight, int from, int to) {
        if (weight == 1) g->Polyline({{from, cy}, {to, cy}});
        if (weight == 2) {
          int reach = to + (to > from ? k : -k);
          g->Polyline({{from, cy - k}, {reach, cy - k}});
          g->Polyline({{from, cy + k}, {reach, cy + k}});
        }
      };
      auto vertical = [&](int weight, int from, int to) {
        if (weight == 1) g->Polyline({{cx, from}, {cx, to}});
        if (weight == 2) {
          int reach = to + (to > from ? k : -k);
          g->Polyline({{cx - k, from}, {cx - k, reach}});
          g->Polyline({{cx + k, from}, {cx + k, reach}});
        }
      };
      horizontal(left, 0, cx);
      horizontal(rgt, c.width, cx);  // meets the next cell
      vertical(up, c.top, cy);
      vertical(down, c.bottom, cy);
    }
  }
  g->Finish();
  return true;
}

}  // namespace mkchr
