// Writing stroked font files (.CHR) from glyphs given as stroke lists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mkchr {

struct Point {
  int x, y;
  bool operator==(const Point& o) const { return x == o.x && y == o.y; }
  bool operator!=(const Point& o) const { return !(*this == o); }
};

// One glyph as the file holds it: moves and draws in font units, y up from the
// baseline. `Finish` appends the closing move to the advance width on the baseline.
struct Glyph {
  struct Op {
    bool draw;
    Point p;
  };
  std::vector<Op> ops;
  int width = 0;

  void MoveTo(Point p) { ops.push_back({false, p}); }
  void DrawTo(Point p) { ops.push_back({true, p}); }
  // A closed contour: move to the first point, draw through the rest and back.
  void Contour(const std::vector<Point>& pts);
  // An open polyline.
  void Polyline(const std::vector<Point>& pts);
  void Finish() { MoveTo({width, 0}); }
};

struct FontHeader {
  std::string name;         // 4 characters
  std::string description;  // free text before the 1Ah
  int first = 32;
  int capTop = 0, baseline = 0, descBottom = 0;
};

// Builds the file image. Fails (returns false, message in *error) when a coordinate
// leaves the 7-bit grid, a width does not fit a byte or the data exceeds 64 KB.
bool WriteChr(const FontHeader& header, const std::vector<Glyph>& glyphs,
              std::vector<uint8_t>* out, std::string* error);

bool SaveFile(const std::string& path, const std::vector<uint8_t>& data,
              std::string* error);
bool LoadFile(const std::string& path, std::vector<uint8_t>* data, std::string* error);

}  // namespace mkchr
