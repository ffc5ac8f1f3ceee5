#include "buildtools/mkchr/chr_file.h"

#include <cstdio>
#include <map>

namespace mkchr {

void Glyph::Contour(const std::vector<Point>& pts) {
  if (pts.empty()) return;
  MoveTo(pts[0]);
  for (size_t i = 1; i < pts.size(); ++i) DrawTo(pts[i]);
  DrawTo(pts[0]);
}

void Glyph::Polyline(const std::vector<Point>& pts) {
  if (pts.empty()) return;
  MoveTo(pts[0]);
  for (size_t i = 1; i < pts.size(); ++i) DrawTo(pts[i]);
}

namespace {

void PutWord(std::vector<uint8_t>* v, unsigned w) {
  v->push_back(uint8_t(w & 0xFF));
  v->push_back(uint8_t(w >> 8));
}

bool Fits7(int v) { return v >= -64 && v <= 63; }

}  // namespace

bool WriteChr(const FontHeader& header, const std::vector<Glyph>& glyphs,
              std::vector<uint8_t>* out, std::string* error) {
  const unsigned kHeaderSize = 0x80;
  if (header.name.size() != 4) return *error = "font name must have 4 characters", false;
  std::vector<uint8_t> strokes, offsets, widths;
  std::map<std::vector<uint8_t>, unsigned> shared;
  for (size_t i = 0; i < glyphs.size(); ++i) {
    const Glyph& g = glyphs[i];
    if (g.width < 0 || g.width > 255 || !Fits7(g.width)) {
      *error = "glyph " + std::to_string(header.first + i) + ": width out of range";
      return false;
    }
    widths.push_back(uint8_t(g.width));
    std::vector<uint8_t> data;
    for (const Glyph::Op& op : g.ops) {
      if (!Fits7(op.p.x) || !Fits7(op.p.y)) {
        *error = "glyph " + std::to_string(header.first + i) + ": point (" +
                 std::to_string(op.p.x) + "," + std::to_string(op.p.y) +
                 ") outside the 7-bit grid";
        return false;
      }
      data.push_back(uint8_t(0x80 | (op.p.x & 0x7F)));
      data.push_back(uint8_t((op.draw ? 0x80 : 0) | (op.p.y & 0x7F)));
    }
    data.push_back(0);
    data.push_back(0);
    // Glyphs drawn alike (Latin and Cyrillic letters of one shape) share their strokes.
    auto known = shared.find(data);
    if (known != shared.end()) {
      PutWord(&offsets, known->second);
      continue;
    }
    shared[data] = unsigned(strokes.size());
    PutWord(&offsets, unsigned(strokes.size()));
    strokes.insert(strokes.end(), data.begin(), data.end());
  }
  const unsigned strokeHeader = 16;
  unsigned strokeOffset = strokeHeader + unsigned(offsets.size() + widths.size());
  unsigned long dataSize = strokeOffset + strokes.size();
  if (dataSize > 0xFFFF) return *error = "font data exceeds 64 KB", false;

  std::vector<uint8_t>& v = *out;
  v.clear();
  v.push_back('P');
  v.push_back('K');
  v.push_back(8);
  v.push_back(8);
  for (char c : header.description) v.push_back(uint8_t(c));
  v.push_back(0x1A);
  if (v.size() + 12 > kHeaderSize) return *error = "description too long", false;
  PutWord(&v, kHeaderSize);
  for (char c : header.name) v.push_back(uint8_t(c));
  PutWord(&v, unsigned(dataSize));
  v.push_back(1);  // major version
  v.push_back(0);  // minor version
  PutWord(&v, 0x0100);
  v.resize(kHeaderSize, 0);

  v.push_back('+');
  PutWord(&v, unsigned(glyphs.size()));
  v.push_back(0);
  v.push_back(uint8_t(header.first));
  PutWord(&v, strokeOffset);
  v.push_back(0);  // scan flag
  v.push_back(uint8_t(int8_t(header.capTop)));
  v.push_back(uint8_t(int8_t(header.baseline)));
  v.push_back(uint8_t(int8_t(header.descBottom)));
  for (char c : header.name) v.push_back(uint8_t(c));
  v.push_back(0);
  v.insert(v.end(), offsets.begin(), offsets.end());
  v.insert(v.end(), widths.begin(), widths.end());
  v.insert(v.end(), strokes.begin(), strokes.end());
  return true;
}

bool SaveFile(const std::string& path, const std::vector<uint8_t>& data,
              std::string* error) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return *error = "cannot create " + path, false;
  bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
  ok = std::fclose(f) == 0 && ok;
  if (!ok) *error = "cannot write " + path;
  return ok;
}

bool LoadFile(const std::string& path, std::vector<uint8_t>* data, std::string* error) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return *error = "cannot open " + path, false;
  data->clear();
  uint8_t buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data->insert(data->end(), buf, buf + n);
  bool ok = !std::ferror(f);
  std::fclose(f);
  if (!ok) *error = "cannot read " + path;
  return ok;
}

}  // namespace mkchr
