#include "buildtools/mkchr/psf_font.h"

#include <zlib.h>

#include <algorithm>

namespace mkchr {

namespace {

constexpr unsigned char kPsf1Magic[2] = {0x36, 0x04};
constexpr unsigned char kPsf1Has512 = 0x01;
constexpr unsigned char kPsf1HasTable = 0x02;
constexpr unsigned kPsf1Separator = 0xFFFF;  // ends a glyph's entries
constexpr unsigned kPsf1Sequence = 0xFFFE;   // starts combining sequences, not used here

constexpr unsigned char kPsf2Magic[4] = {0x72, 0xB5, 0x4A, 0x86};
constexpr unsigned kPsf2HasTable = 0x01;
constexpr unsigned char kPsf2Separator = 0xFF;
constexpr unsigned char kPsf2Sequence = 0xFE;

unsigned Le32(const std::vector<unsigned char>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<unsigned>(b[at + 3]) << 24;
}

bool Fail(std::string* error, const std::string& why) {
  *error = why;
  return false;
}

// The first glyph that lists a character keeps it.
void Map(PsfFont* font, unsigned codePoint, int glyph) { font->glyphOf.emplace(codePoint, glyph); }

bool ReadGlyphs(const std::vector<unsigned char>& raw, size_t at, int count, PsfFont* font,
                std::string* error) {
  size_t bytes = static_cast<size_t>(count) * font->bytesPerGlyph;
  if (raw.size() < at + bytes) return Fail(error, "the glyphs are cut short");
  font->glyphs.assign(raw.begin() + at, raw.begin() + at + bytes);
  return true;
}

bool ParsePsf1(const std::vector<unsigned char>& raw, PsfFont* font, std::string* error) {
  if (raw.size() < 4) return Fail(error, "the header is cut short");
  const unsigned char mode = raw[2];
  const int count = mode & kPsf1Has512 ? 512 : 256;
  font->width = 8;
  font->height = raw[3];
  font->bytesPerGlyph = raw[3];
  if (!(mode & kPsf1HasTable)) return Fail(error, "the font has no Unicode table");
  if (!ReadGlyphs(raw, 4, count, font, error)) return false;
  size_t at = 4 + font->glyphs.size();
  bool sequences = false;
  for (int glyph = 0; glyph < count; ++at) {
    if (at + 2 > raw.size()) return Fail(error, "the Unicode table is cut short");
    const unsigned u = raw[at] | raw[at + 1] << 8;
    ++at;
    if (u == kPsf1Separator) {
      ++glyph;
      sequences = false;
    } else if (u == kPsf1Sequence) {
      sequences = true;
    } else if (!sequences) {
      Map(font, u, glyph);
    }
  }
  return true;
}

// One UTF-8 character at raw[*at]; false when the bytes are not one.
bool NextUtf8(const std::vector<unsigned char>& raw, size_t* at, unsigned* codePoint) {
  const unsigned char lead = raw[*at];
  int more = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
  if (more < 0 || *at + more >= raw.size()) return false;
  unsigned cp = more == 0 ? lead : lead & (0x3F >> more);
  for (int k = 1; k <= more; ++k) {
    if ((raw[*at + k] & 0xC0) != 0x80) return false;
    cp = cp << 6 | (raw[*at + k] & 0x3F);
  }
  *at += 1 + more;
  *codePoint = cp;
  return true;
}

bool ParsePsf2(const std::vector<unsigned char>& raw, PsfFont* font, std::string* error) {
  if (raw.size() < 32) return Fail(error, "the header is cut short");
  const unsigned headerSize = Le32(raw, 8), flags = Le32(raw, 12), count = Le32(raw, 16);
  font->bytesPerGlyph = static_cast<int>(Le32(raw, 20));
  font->height = static_cast<int>(Le32(raw, 24));
  font->width = static_cast<int>(Le32(raw, 28));
  if (count == 0 || count > 65536 || font->width <= 0 || font->height <= 0 ||
      font->bytesPerGlyph != (font->width + 7) / 8 * font->height)
    return Fail(error, "the header's sizes do not agree");
  if (!(flags & kPsf2HasTable)) return Fail(error, "the font has no Unicode table");
  if (!ReadGlyphs(raw, headerSize, static_cast<int>(count), font, error)) return false;
  size_t at = headerSize + font->glyphs.size();
  bool sequences = false;
  for (unsigned glyph = 0; glyph < count;) {
    if (at >= raw.size()) return Fail(error, "the Unicode table is cut short");
    if (raw[at] == kPsf2Separator) {
      ++glyph, ++at;
      sequences = false;
    } else if (raw[at] == kPsf2Sequence) {
      sequences = true, ++at;
    } else {
      unsigned cp;
      if (!NextUtf8(raw, &at, &cp)) return Fail(error, "the Unicode table holds bad UTF-8");
      if (!sequences) Map(font, cp, static_cast<int>(glyph));
    }
  }
  return true;
}

}  // namespace

const unsigned char* PsfFont::Glyph(unsigned codePoint) const {
  auto it = glyphOf.find(codePoint);
  return it == glyphOf.end() ? nullptr : glyphs.data() + static_cast<size_t>(it->second) * bytesPerGlyph;
}

bool ParsePsf(const std::vector<unsigned char>& raw, PsfFont* font, std::string* error) {
  *font = PsfFont();
  if (raw.size() >= 2 && raw[0] == kPsf1Magic[0] && raw[1] == kPsf1Magic[1])
    return ParsePsf1(raw, font, error);
  if (raw.size() >= 4 && std::equal(kPsf2Magic, kPsf2Magic + 4, raw.begin()))
    return ParsePsf2(raw, font, error);
  return Fail(error, "not a PC Screen Font (version 1 or 2)");
}

bool LoadPsf(const char* path, PsfFont* font, std::string* error) {
  gzFile in = gzopen(path, "rb");  // reads uncompressed files as they are
  if (!in) return Fail(error, std::string("cannot open ") + path);
  std::vector<unsigned char> raw;
  unsigned char block[8192];
  int n;
  while ((n = gzread(in, block, sizeof block)) > 0) raw.insert(raw.end(), block, block + n);
  const bool readAll = n == 0;
  gzclose(in);
  if (!readAll) return Fail(error, std::string("cannot read ") + path);
  if (!ParsePsf(raw, font, error)) {
    *error = std::string(path) + ": " + *error;
    return false;
  }
  return true;
}

}  // namespace mkchr
