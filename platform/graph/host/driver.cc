// The driver beneath the graphics layer on the host: 640 x 480 pixel values and the 16
// palette registers in memory, with the video mode the program would be in.

#include <cstdio>
#include <cstring>
#include <functional>

#include "platform/graph/driver.h"
#include "platform/graph/host/memfb.h"
#include "platform/graph/line.h"
#include "platform/host/png_writer.h"

namespace {

u8 pixels[kScreenHeight][kScreenWidth];
u8 palette[16];
int videoMode = 3;
int savedMode = 3;

u8 findColour;  // the border colour of DriverRun

std::function<void(int, int, int, int)> barHook;
std::function<void()> lineHook;
std::function<void(int, int, u8, bool)> fillHook;
bool fillBegun;  // a fill whose first search, at its seed, is still to come
int seedX, seedY;

const u8 kDefaultPalette[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

}  // namespace

// The current mode must be saved before it is overwritten. Only one is kept, so a second call
// without DriverLeave in between would save 12h.
bool DriverEnter() {
  savedMode = videoMode;
  videoMode = 0x12;
  std::memset(pixels, 0, sizeof pixels);
  std::memcpy(palette, kDefaultPalette, sizeof palette);
  return true;
}

void DriverLeave() { videoMode = savedMode; }

// Bit 7 of pattern falls on columns divisible by 8, whatever x1 is, so adjoining spans join
// without a seam. Both ends are included and x1 > x2 draws nothing. Coordinates are not clipped
// here.
void DriverSpan(int y, int x1, int x2, u8 colour, u8 pattern) {
  for (int x = x1; x <= x2; ++x)
    pixels[y][x] = (pattern & (0x80 >> (x & 7))) ? colour : 0;
}

void DriverBar(int x1, int y1, int x2, int y2, u8 colour, const u8* tile) {
  if (barHook) barHook(x1, y1, x2, y2);
  for (int y = y1; y <= y2; ++y) DriverSpan(y, x1, x2, colour, tile[y & 7]);
}

void DriverLine(int x1, int y1, int x2, int y2, u8 colour) {
  if (lineHook) lineHook();
  RasterLine(x1, y1, x2, y2, [colour](int x, int y) { pixels[y][x] = colour; });
}

void DriverFindBegin(u8 colour) {
  findColour = colour;
  fillBegun = true;
}

void DriverFindEnd() {
  if (fillHook) fillHook(seedX, seedY, findColour, true);
}

u32 DriverRun(int y, int x, int last) {
  if (fillBegun) {
    fillBegun = false;
    seedX = x;
    seedY = y;
    if (fillHook) fillHook(x, y, findColour, false);
  }
  const u8* row = pixels[y];
  int first = x;
  while (first < kScreenWidth && row[first] == findColour) ++first;
  if (first > last) return kNoRun;
  int l = first, r = first;
  if (first == x)
    while (l > 0 && row[l - 1] != findColour) --l;
  while (r + 1 < kScreenWidth && row[r + 1] != findColour) ++r;
  return u32(l) << 16 | u32(r);
}

void DriverPalette(u8 reg, u8 value) { palette[reg & 15] = value & 63; }

u8 MemPixel(int x, int y) { return pixels[y][x]; }
void MemSetPixel(int x, int y, u8 value) { pixels[y][x] = value & 15; }
u8 MemPalette(int reg) { return palette[reg & 15]; }

std::vector<u8> MemPicture() { return std::vector<u8>(&pixels[0][0], &pixels[0][0] + sizeof pixels); }
int MemVideoMode() { return videoMode; }
void MemSetVideoMode(int mode) { videoMode = mode; }

void RgbOfColourValue(u8 value, u8 rgb[3]) {
  for (int c = 0; c < 3; ++c) {
    int bit = 2 - c;  // red is bit 2 (and 5), blue bit 0 (and 3)
    // Value 20 (010100b) has bits 2 and 4 set, giving AA, 55, 00: brown.
    rgb[c] = u8(((value >> bit) & 1) * 0xAA + ((value >> (bit + 3)) & 1) * 0x55);
  }
}

void MemOnBar(std::function<void(int, int, int, int)> hook) { barHook = std::move(hook); }
void MemOnLine(std::function<void()> hook) { lineHook = std::move(hook); }
void MemOnFill(std::function<void(int, int, u8, bool)> hook) { fillHook = std::move(hook); }

bool WriteScreenPng(const char* path) {
  static u8 rgb[kScreenHeight][kScreenWidth * 3];
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) RgbOfColourValue(palette[pixels[y][x]], rgb[y] + 3 * x);
  return WriteRgbPng(path, kScreenWidth, kScreenHeight, &rgb[0][0]);
}
