// The graphics interface of the menu: VGA 640 x 480 with 16 colours, bars, rectangles,
// a scan-line flood fill with fill patterns, and stroked text from registered fonts.
//
// One implementation (graph.cc) for both builds; the pixels go through the narrow
// driver interface of driver.h, which is VGA mode 12h on DOS and a memory framebuffer
// on the host. All settings are state of this layer, reset by every InitGraph.
#pragma once

#include "platform/graph/strokefont.h"
#include "platform/shortstr.h"
#include "platform/types.h"

// The 16 colours of the VGA palette by number: drawing, fill and background colours,
// and the text screen's colours as well, which use the same numbers.
enum Colour : u8 {
  Black, Blue, Green, Cyan, Red, Magenta, Brown, LightGrey,
  DarkGrey, LightBlue, LightGreen, LightCyan, LightRed, LightMagenta, Yellow, White
};

// Driver and mode numbers of InitGraph.
enum { Detect = 0, VGA = 9 };
enum { VGAHi = 2 };  // 640 x 480, 16 colours: the only mode served

// The work buffer InitGraph takes from the heap; FloodFill works inside it.
enum { GraphBufSize = 4096 };

// Status values of GraphResult besides those of strokefont.h.
enum {
  grNoInitGraph = -1,
  grNotDetected = -2,    // the hardware cannot enter the mode
  grFileNotFound = -3,   // driver 9 asked for without a registered driver
  grInvalidDriver = -4,
  grNoLoadMem = -5,      // the heap cannot give the work buffer
  grNoFloodMem = -7,     // a flood fill needed more than the work buffer
  grFontNotFound = -8,   // SetTextStyle with a font number nobody registered
  grInvalidMode = -10,
};

// Fill patterns served: empty (all pixels 0), solid, and the heavy cross-hatch.
// Set bits are drawn in the fill colour, clear bits in pixel value 0 (the background).
enum { EmptyFill = 0, SolidFill = 1, XHatchFill = 8 };

// Text direction: only horizontal text is drawn.
enum { HorizDir = 0, VertDir = 1 };

// Identifies the EGA/VGA driver linked into the program (BGI driver version 3.00).
struct GraphDriver {
  char name[8];
  u8 major, minor;
};
extern const GraphDriver EgaVgaDriver;

// Registers the linked driver: returns VGA for &EgaVgaDriver, grInvalidDriver for
// anything else. InitGraph serves driver 9 only after this.
int RegisterBGIdriver(const void* driver);

// Enters 640 x 480 x 16 for driver 9 (or Detect) and mode 2, remembering the video mode
// in force before, takes the work buffer from the heap and resets every setting: the
// whole screen as viewport with clipping, default palette with black background,
// colour 15, solid fill in 15, font 0 at size 1, horizontal, left/top justification.
// On failure graphics stay off, driver is set to the (negative) status and
// GraphResult tells it. Called while graphics are on, it starts them afresh.
void InitGraph(int& driver, int& mode, const char* driverPath);

// Leaves graphics: the remembered video mode comes back, the buffer goes back to the
// heap. Does nothing when graphics are off.
void CloseGraph();

// The status of the last failing operation, grOk if none; reading it resets it.
int GraphResult();

int GetMaxX();  // 639
int GetMaxY();  // 479

// Drawing colour of lines and text (0..15).
void SetColor(int colour);
// Shows pixel value 0 in the colour's default look (palette register 0); no pixel
// changes.
void SetBkColor(int colour);
// Pattern EmptyFill, SolidFill or XHatchFill, colour 0..15. Any other pattern sets
// GraphResult to grError and leaves the fill style as it was.
void SetFillStyle(int pattern, int colour);

// Four one-pixel lines in the drawing colour, clipped at the screen's edges.
void Rectangle(int x1, int y1, int x2, int y2);
// The rectangle with its edges in the fill style, no outline; clipped.
void Bar(int x1, int y1, int x2, int y2);
// Paints the 4-connected region around (x, y) bounded by pixels of colour border in
// the fill style. A seed on a border pixel or off the screen paints nothing. Stops
// with grNoFloodMem when the region needs more room than the work buffer.
void FloodFill(int x, int y, int border);

// Font 0 (the built-in bitmap font, which draws nothing here) or a number returned by
// RegisterBGIfont; size 1..10. An unregistered font gives grFontNotFound and font 0.
void SetTextStyle(int font, int direction, int size);
void SetTextJustify(int horizontal, int vertical);
// Draws the text's stroked glyphs as one-pixel lines in the drawing colour, placed by
// the stroked-text rules and clipped at the screen's edges.
void OutTextXY(int x, int y, const ShortString& text);
