// What the graphics layer needs of the hardware beneath it: a 640 x 480 screen of 4-bit
// pixels, 80 bytes of 8 pixels a row (bit 7 the leftmost pixel of a byte). The VGA
// driver (mode 12h, DOS) and the memory framebuffer (host) implement it; graph.cc
// holds all the logic above it and always passes coordinates already on the screen.
#pragma once

#include "platform/types.h"

enum { kScreenWidth = 640, kScreenHeight = 480, kRowBytes = 80 };

// Notes the video mode in force and enters 640 x 480 x 16 with the default palette.
bool DriverEnter();
// Returns to the video mode noted by DriverEnter.
void DriverLeave();

// Paints row y from x1 to x2 (x1 <= x2): pixels whose bit in pattern is set (bit 7 for
// columns divisible by 8) get colour, the others pixel value 0.
void DriverSpan(int y, int x1, int x2, u8 colour, u8 pattern);

// Reads the bytes xb1..xb2 of row y as border bits: bit set where the pixel has the
// colour. out[0] is byte xb1.
void DriverBorderBits(int y, int xb1, int xb2, u8 colour, u8* out);

// Sets palette register reg (0..15) to the 6-bit colour value.
void DriverPalette(u8 reg, u8 value);
