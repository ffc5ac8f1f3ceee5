// A picture of the twin's text screen: each cell 8 x 16 pixels in its background colour,
// its character drawn in the foreground colour from a monospaced system font, the code
// page 866 bytes taken to Unicode by the code page table.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <string>
#include <vector>

#include "platform/console/device.h"
#include "platform/console/host/console_twin.h"
#include "platform/cp866.h"
#include "platform/host/png_writer.h"

// Renders the text screen into an RGB image in memory and writes it out as a PNG. SavePng opens
// the font for the length of one call, then passes the cells row by row to DrawCell, which fills
// the background before drawing the character. A glyph loaded into the twin takes precedence over
// the system font. Without a usable font, the picture still gets its backgrounds and loaded
// glyphs.
u16 ConsoleTwinCell(u8 column, u8 row);

namespace {

constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;
constexpr int kWidth = TextDevice::kColumns * kCellWidth;
constexpr int kHeight = TextDevice::kRows * kCellHeight;

struct Rgb {
  u8 r, g, b;
};
static_assert(sizeof(Rgb) == 3, "rows are handed to the PNG writer as bytes");

static_assert(sizeof(Rgb) == 3, "rows are written as packed RGB");

constexpr Rgb kTextColours[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF}};

struct Glyphs {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  bool ok = false;
  Glyphs() {
    // The && chain stops at the first failure, so ok means the library, face and pixel size are
    // all ready.
    ok = FT_Init_FreeType(&library) == 0 && FT_New_Face(library, CONSOLE_TWIN_FONT, 0, &face) == 0 &&
         FT_Set_Pixel_Sizes(face, 0, 13) == 0;
  }
  // The face goes first, because FT_Done_FreeType frees the faces still open in its library.
  ~Glyphs() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

void DrawCell(std::vector<Rgb>& image, Glyphs& glyphs, int column, int row, u16 cell) {
  Rgb fg = kTextColours[(cell >> 8) & 0x0F];
  // Three bits only, so blink is dropped: cell CE41h gives foreground 14 and background 4, not 12.
  Rgb bg = kTextColours[(cell >> 12) & 0x07];
  int x0 = column * kCellWidth, y0 = row * kCellHeight;
  for (int y = 0; y < kCellHeight; ++y)
    for (int x = 0; x < kCellWidth; ++x) image[(y0 + y) * kWidth + x0 + x] = bg;
  const std::string loaded = ConsoleTwin::LoadedGlyph(static_cast<u8>(cell));
  if (!loaded.empty()) {  // a loaded glyph: its rows as they are, leftmost pixel in bit 7
    for (int y = 0; y < kCellHeight; ++y)
      for (int x = 0; x < kCellWidth; ++x)
        if (static_cast<u8>(loaded[y]) & (0x80 >> x)) image[(y0 + y) * kWidth + x0 + x] = fg;
    return;
  }
  unsigned cp = cp866::ToUnicode(static_cast<u8>(cell));
  if (cp <= ' ' || !glyphs.ok || FT_Load_Char(glyphs.face, cp, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0)
    return;
  FT_GlyphSlot g = glyphs.face->glyph;
  // The baseline lies 12 rows below the cell's top: a glyph with bitmap_top 9 starts at y0 + 3.
  int baseline = y0 + 12;
  for (unsigned y = 0; y < g->bitmap.rows; ++y)
    for (unsigned x = 0; x < g->bitmap.width; ++x) {
      // Rows are pitch bytes apart, which can exceed the bytes that width needs.
      const u8* line = g->bitmap.buffer + y * g->bitmap.pitch;
      if (!(line[x / 8] & (0x80 >> (x % 8)))) continue;
      int px = x0 + g->bitmap_left + static_cast<int>(x), py = baseline - g->bitmap_top + static_cast<int>(y);
      // Clipped to the cell, since overhanging strokes would stay in neighbours already drawn or
      // fall outside the image.
      if (px >= x0 && px < x0 + kCellWidth && py >= y0 && py < y0 + kCellHeight) image[py * kWidth + px] = fg;
    }
}

}  // namespace

bool ConsoleTwin::SavePng(const char* path) {
  Glyphs glyphs;
  std::vector<Rgb> image(kWidth * kHeight);
  for (int row = 0; row < TextDevice::kRows; ++row)
    for (int column = 0; column < TextDevice::kColumns; ++column)
      DrawCell(image, glyphs, column, row, ConsoleTwinCell(static_cast<u8>(column), static_cast<u8>(row)));

  return WriteRgbPng(path, kWidth, kHeight, &image[0].r);
}
