/*
 * Checks stroked font images, keeps views of them in a numbered table and turns text into line
 * segments. RegisterBGIfont parses an image and stores the view in a slot; RegisteredFont hands
 * out a pointer to that slot for measuring and drawing. The glyph loops have no bounds test of
 * their own and rely on ParseStrokeFont having found an end mark for each glyph. The table is the
 * only state kept between calls, and DrawStrokeText passes its segments to the caller's sink.
 */
#include "platform/graph/strokefont.h"

namespace {

unsigned Word(const unsigned char* p) { return p[0] | (unsigned(p[1]) << 8); }

// Reads a byte as two's complement: 0xF5 gives -11.
int SignedByte(unsigned char b) { return b < 0x80 ? b : int(b) - 256; }

// The low 7 bits of a stroke byte, sign-extended from bit 6.
int Coord7(unsigned char b) {
  // The result lies in -64..63: 0x3F gives 63, 0x40 gives -64 and 0x7F gives -1. Bit 7 belongs to
  // the stroke's operation and is masked off.
  int v = b & 0x7F;
  return v & 0x40 ? v - 0x80 : v;
}

bool SameName(const char* a, const char* b) {
  return a[0] == b[0] && a[1] == b[1] && a[2] == b[2] && a[3] == b[3];
}

// Font data begins at the header size; its first 16 bytes are the stroke header.
const unsigned kStrokeHeaderBytes = 16;
// The description text must end within this many bytes of the start.
const unsigned kMaxDescription = 0x80;

}  // namespace

// Each header field is checked before it is used to reach further into the image. *font is written
// only after the last check, so a rejected image leaves it unchanged.
int ParseStrokeFont(const void* image, unsigned long size, StrokeFont* font) {
  const unsigned char* p = static_cast<const unsigned char*>(image);
  if (!p || (size && size < 8)) return grInvalidFont;
  if (p[0] != 'P' || p[1] != 'K' || p[2] != 8 || p[3] != 8) return grInvalidFont;
  unsigned eof = 4;
  while (eof < kMaxDescription && (!size || eof < size) && p[eof] != 0x1A) ++eof;
  // The 9 bytes are the 1Ah mark and the 8 header bytes read below: header size, four name
  // characters and data size. The size test precedes the read of p[eof], which may lie just past
  // the image.
  if (eof >= kMaxDescription || (size && eof + 9 > size) || p[eof] != 0x1A)
    return grInvalidFont;
  const unsigned char* fh = p + eof + 1;  // file header after the description
  unsigned headerSize = Word(fh);
  unsigned dataSize = Word(fh + 6);
  if (headerSize < eof + 9 || dataSize < kStrokeHeaderBytes) return grInvalidFont;
  // Added as long because two 16-bit words can exceed a 16-bit int.
  unsigned long total = (unsigned long)headerSize + dataSize;
  if (size && total > size) return grInvalidFont;

  const unsigned char* d = p + headerSize;
  if (d[0] != '+') return grInvalidFont;
  unsigned count = Word(d + 1);
  unsigned first = d[4];
  unsigned strokeOffset = Word(d + 5);
  if (count == 0 || first + count > 256) return grInvalidFont;
  // Each character takes 3 table bytes, a 2-byte offset and a 1-byte width, so three characters
  // need a stroke offset of at least 16 + 9 = 25.
  if (strokeOffset < kStrokeHeaderBytes + 3 * count || strokeOffset > dataSize)
    return grInvalidFont;
  int capTop = SignedByte(d[8]), baseline = SignedByte(d[9]),
      descBottom = SignedByte(d[10]);
  // Keeps the text height positive before scaling.
  if (capTop <= descBottom) return grInvalidFont;

  const unsigned char* offsets = d + kStrokeHeaderBytes;
  const unsigned char* strokes = d + strokeOffset;
  unsigned strokeBytes = dataSize - strokeOffset;
  // Every glyph must end with an end mark inside the stroke data.
  for (unsigned i = 0; i < count; ++i) {
    unsigned at = Word(offsets + 2 * i);
    for (;;) {
      if (at + 2 > strokeBytes) return grInvalidFont;
      unsigned char a = strokes[at], b = strokes[at + 1];
      at += 2;
      // Both top bits clear make the end mark; its coordinate bits are ignored.
      if (!(a & 0x80) && !(b & 0x80)) break;
    }
  }

  font->image = p;
  for (int i = 0; i < 4; ++i) font->name[i] = char(fh[2 + i]);
  font->first = static_cast<unsigned char>(first);
  font->count = static_cast<unsigned short>(count);
  font->capTop = static_cast<signed char>(capTop);
  font->baseline = static_cast<signed char>(baseline);
  font->descBottom = static_cast<signed char>(descBottom);
  font->offsets = offsets;
  font->strokes = strokes;
  font->strokeBytes = static_cast<unsigned short>(strokeBytes);
  return grOk;
}

bool HasGlyph(const StrokeFont& font, unsigned char code) {
  return code >= font.first && code < font.first + font.count;
}

int GlyphWidth(const StrokeFont& font, unsigned char code) {
  // The widths follow the 2-byte offsets: with first 'A' and count 3, the width of 'B' is at byte
  // 6 + 1 = 7.
  return HasGlyph(font, code) ? font.offsets[2 * font.count + code - font.first] : 0;
}

// Walks from the glyph's first stroke on every call. The end mark is tested before the index, so
// an i that is too large stops there.
bool GlyphStroke(const StrokeFont& font, unsigned char code, int i, Stroke* s) {
  if (!HasGlyph(font, code)) return false;
  const unsigned char* at = font.strokes + Word(font.offsets + 2 * (code - font.first));
  for (int k = 0;; ++k, at += 2) {
    int op = (at[0] & 0x80 ? 2 : 0) | (at[1] & 0x80 ? 1 : 0);
    if (op == 0) return false;
    if (k < i) continue;
    // 1,0 moves; 1,1 draws; 0,1 (scan) carries no line and is treated as a move.
    s->op = op == 3 ? StrokeDraw : StrokeMove;
    s->x = Coord7(at[0]);
    s->y = Coord7(at[1]);
    return true;
  }
}

namespace {

// Font numbers 1..10 belong to these names; further names get 11 and up.
const char kFontNames[][4] = {{'T', 'R', 'I', 'P'}, {'L', 'I', 'T', 'T'},
                              {'S', 'A', 'N', 'S'}, {'G', 'O', 'T', 'H'},
                              {'S', 'C', 'R', 'I'}, {'S', 'I', 'M', 'P'},
                              {'T', 'S', 'C', 'R'}, {'L', 'C', 'O', 'M'},
                              {'E', 'U', 'R', 'O'}, {'B', 'O', 'L', 'D'}};
const int kKnownFonts = 10;
const int kMaxFonts = 20;

// Holds views, not images. The first ten slots are reserved for the names above, so other names
// cannot use them up.
StrokeFont registered[kMaxFonts];  // slot n-1 holds font number n
bool used[kMaxFonts];

}  // namespace

int RegisterBGIfont(const void* image) {
  StrokeFont font;
  int status = ParseStrokeFont(image, 0, &font);
  if (status != grOk) return status;
  int slot = -1;
  for (int i = 0; i < kKnownFonts; ++i)
    if (SameName(kFontNames[i], font.name)) slot = i;
  // A slot already holding this name is sought before a free one, so registering again keeps the
  // number. Once slot is set, the remaining loops do not run.
  for (int i = kKnownFonts; slot < 0 && i < kMaxFonts; ++i)
    if (used[i] && SameName(registered[i].name, font.name)) slot = i;
  for (int i = kKnownFonts; slot < 0 && i < kMaxFonts; ++i)
    if (!used[i]) slot = i;
  if (slot < 0) return grError;
  registered[slot] = font;
  used[slot] = true;
  return slot + 1;
}

const StrokeFont* RegisteredFont(int number) {
  if (number < 1 || number > kMaxFonts || !used[number - 1]) return nullptr;
  // Points into the table itself, so registering the same name again changes what an earlier
  // caller's pointer shows.
  return &registered[number - 1];
}

void ClearRegisteredFonts() {
  // Clearing the flags is enough, since RegisteredFont tests them before handing out a slot.
  for (int i = 0; i < kMaxFonts; ++i) used[i] = false;
}

void SizeFactor(int size, int* m, int* d) {
  static const unsigned char kM[10] = {3, 2, 3, 1, 4, 5, 2, 5, 3, 4};
  static const unsigned char kD[10] = {5, 3, 4, 1, 3, 3, 1, 2, 1, 1};
  if (size < 1) size = 1;
  if (size > 10) size = 10;
  *m = kM[size - 1];
  *d = kD[size - 1];
}

// Scales the sum once, whereas drawing truncates glyph by glyph, so the two can differ: three
// widths of 4 at size 2 give 12 * 2 / 3 = 8, but three advances of 4 move the pen by only 6.
int TextWidth(const StrokeFont& font, int size, const unsigned char* text, int len) {
  int m, d;
  SizeFactor(size, &m, &d);
  long sum = 0;
  for (int i = 0; i < len; ++i) sum += GlyphWidth(font, text[i]);
  return int(sum * m / d);
}

int TextHeight(const StrokeFont& font, int size) {
  int m, d;
  SizeFactor(size, &m, &d);
  return (font.capTop - font.descBottom) * m / d;
}

int DrawStrokeText(const StrokeFont& font, int size, int hjust, int vjust, int x, int y,
                   const unsigned char* text, int len, LineSink& sink) {
  int m, d;
  SizeFactor(size, &m, &d);
  if (hjust == CenterText) {
    // With w = 48 the start moves left by 23, not 24.
    x -= TextWidth(font, size, text, len) / 2 - 1;
  } else if (hjust == RightText) {
    x -= TextWidth(font, size, text, len);
  }
  if (vjust == CenterText) {
    // Screen y grows downwards, so adding lowers the baseline and leaves the text's top near the
    // given y.
    y += TextHeight(font, size) / 2;
  } else if (vjust == TopText) {
    y += TextHeight(font, size);
  }
  // C++ division truncates toward zero, as the placement requires.
  for (int i = 0; i < len; ++i) {
    // Draws nothing and leaves the position where it is.
    if (!HasGlyph(font, text[i])) continue;
    const unsigned char* at =
        font.strokes + Word(font.offsets + 2 * (text[i] - font.first));
    int penX = x, penY = y;
    for (;; at += 2) {
      bool draw = at[1] & 0x80;
      if (!(at[0] & 0x80) && !draw) break;
      // Points are scaled from the glyph's origin, not from the previous point, so truncation does
      // not build up within a glyph. At size 5, y = -11 becomes -44 / 3 = -14, that is 14 rows
      // below the baseline.
      int sx = x + Coord7(at[0]) * m / d, sy = y - Coord7(at[1]) * m / d;
      if (draw && (at[0] & 0x80)) sink.Line(penX, penY, sx, sy);
      penX = sx;
      penY = sy;
    }
    // The last point becomes the next glyph's origin, so the advance comes from the strokes and
    // not from the width table. x and y must stay fixed until here.
    x = penX;
    y = penY;
  }
  return x;
}
