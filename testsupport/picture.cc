#include "testsupport/picture.h"

#include "platform/graph/graph.h"
#include "platform/graph/host/memfb.h"

namespace Pictures {

Picture Snapshot() { return MemPicture(); }

Mask Region(const Picture& p, int sx, int sy, u8 border) {
  Mask in(Width * Height, false);
  if (p[sy * Width + sx] == border) return in;
  std::vector<int> todo{sy * Width + sx};
  in[sy * Width + sx] = true;
  while (!todo.empty()) {
    int i = todo.back();
    todo.pop_back();
    int x = i % Width, y = i / Width;
    const int nx[4] = {x - 1, x + 1, x, x}, ny[4] = {y, y, y - 1, y + 1};
    for (int k = 0; k < 4; ++k) {
      if (nx[k] < 0 || nx[k] >= Width || ny[k] < 0 || ny[k] >= Height) continue;
      int j = ny[k] * Width + nx[k];
      if (!in[j] && p[j] != border) {
        in[j] = true;
        todo.push_back(j);
      }
    }
  }
  return in;
}

u8 PatternPixel(int x, int y, int pattern, u8 colour) {
  // The cross-hatch tile, written out here rather than taken from the layer.
  static const u8 hatch[8] = {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81};
  u8 row = pattern == SolidFill ? 0xFF : pattern == XHatchFill ? hatch[y & 7] : 0;
  return (row & (0x80 >> (x & 7))) ? colour : 0;
}

int FillErrors(const Picture& before, const Picture& after, const Mask& region, int pattern,
               u8 colour) {
  int errors = 0;
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x) {
      int i = y * Width + x;
      u8 want = region[i] ? PatternPixel(x, y, pattern, colour) : before[i];
      errors += after[i] != want;
    }
  return errors;
}

Mask Ink(const char* text, int font, int size, int hjust, int vjust, int x, int y) {
  int driver = VGA, mode = VGAHi;
  InitGraph(driver, mode, "");
  SetFillStyle(SolidFill, Black);
  Bar(0, 0, Width - 1, Height - 1);
  SetColor(White);
  SetTextStyle(font, HorizDir, size);
  SetTextJustify(hjust, vjust);
  OutTextXY(x, y, text);
  Mask ink(Width * Height);
  for (int i = 0; i < Width * Height; ++i) ink[i] = MemPixel(i % Width, i / Width) == White;
  return ink;
}

int InkDifferences(const Picture& p, const Mask& ink, u8 c, int x1, int y1, int x2, int y2) {
  int bad = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) bad += (p[y * Width + x] == c) != ink[y * Width + x];
  return bad;
}

}  // namespace Pictures
