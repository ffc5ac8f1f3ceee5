// The host's screen: the memory framebuffer beneath the graphics layer, open to tests
// and to programs that save what was drawn as a PNG with the real colours.
#pragma once

#include <vector>

#include "platform/types.h"

// Pixel value 0..15 at (x, y) of the framebuffer.
u8 MemPixel(int x, int y);
// Every pixel value, row by row from the top: a picture to compare with another.
std::vector<u8> MemPicture();
void MemSetPixel(int x, int y, u8 value);
// Palette register reg (0..15): a 6-bit colour value.
u8 MemPalette(int reg);
// The video mode the twin is in: 3 (text) until graphics start, 12h in graphics.
int MemVideoMode();
void MemSetVideoMode(int mode);

// The 8-bit RGB of a 6-bit colour value as the default DAC shows it: bits 2/1/0 give
// two thirds of red/green/blue, bits 5/4/3 one third each.
void RgbOfColourValue(u8 value, u8 rgb[3]);

// Writes the screen as seen (pixel -> palette register -> RGB) to an RGB PNG file.
bool WriteScreenPng(const char* path);
