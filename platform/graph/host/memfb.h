// The host's screen: the memory framebuffer beneath the graphics layer, open to tests
// and to programs that save what was drawn as a PNG with the real colours.
#pragma once

#include <functional>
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

// Called at every bar the driver paints (the graphics layer's Bar, clipped), before it
// paints: e.g. to log the bars or to look at the screen just before one.
void MemOnBar(std::function<void(int x1, int y1, int x2, int y2)> hook);
// Called at every line the driver draws (a stroke of a rectangle or of a text), before
// it draws.
void MemOnLine(std::function<void()> hook);
// Called at every flood fill twice: before it paints, with its seed (where its first
// search starts) and border colour, done false; and after its last search, done true.
void MemOnFill(std::function<void(int x, int y, u8 border, bool done)> hook);

// Writes the screen as seen (pixel -> palette register -> RGB) to an RGB PNG file.
bool WriteScreenPng(const char* path);
