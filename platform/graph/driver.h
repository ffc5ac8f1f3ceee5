// What the graphics layer needs of the hardware beneath it: a 640 x 480 screen of 4-bit
// pixels, 80 bytes of 8 pixels a row (bit 7 the leftmost pixel of a byte). The VGA
// driver (mode 12h, DOS, in dos/) and the memory framebuffer (host, in host/) implement
// it; graph.cc holds all the logic above it and always passes coordinates already on the
// screen. Each call does its work in one go, with the hardware set up once for it
// (for a fill's searches, once for the whole fill).
#pragma once

#include "platform/types.h"

enum { kScreenWidth = 640, kScreenHeight = 480, kRowBytes = 80 };
const u32 kNoRun = 0xFFFFFFFFu;

// Notes the video mode in force and enters 640 x 480 x 16 with the default palette.
bool DriverEnter();
// Returns to the video mode noted by DriverEnter.
void DriverLeave();

// The drawing calls have C linkage: the DOS driver writes them in assembly.
extern "C" {

// Paints row y from x1 to x2 (x1 <= x2): pixels whose bit in pattern is set (bit 7 for
// columns divisible by 8) get colour, the others pixel value 0.
void DriverSpan(int y, int x1, int x2, u8 colour, u8 pattern);

// Paints rows y1..y2 from x1 to x2 (x1 <= x2, y1 <= y2) as DriverSpan does, row y with
// the pattern tile[y & 7].
void DriverBar(int x1, int y1, int x2, int y2, u8 colour, const u8* tile);

// Paints the one-pixel line from (x1, y1) to (x2, y2), both ends on the screen, in the
// pixels of RasterLine (line.h).
void DriverLine(int x1, int y1, int x2, int y2, u8 colour);

// The border searches of a flood fill: DriverFindBegin sets the hardware up to look
// for pixels of the border colour, DriverRun searches, DriverFindEnd puts the hardware
// back. Spans may be painted between them.
void DriverFindBegin(u8 border);
// From column x (0..639) of row y on: the first run of pixels that are not of the
// border colour and that starts at column last or before, as its first column << 16 |
// its last column; when it starts at x, it is followed to the left of x as well.
// kNoRun when no such run starts by last.
u32 DriverRun(int y, int x, int last);
void DriverFindEnd();

}  // extern "C"

// Sets palette register reg (0..15) to the 6-bit colour value.
void DriverPalette(u8 reg, u8 value);
