// Stroked text: reading .CHR font images in place, the table of registered fonts, and
// the placement of stroked text as one-pixel line segments.
//
// Pure logic, the same source for the host and for DOS (freestanding: no library, no
// heap, no exceptions). The graphics layer turns the segments into pixels with clipping.
#pragma once

// Status values shared with the rest of the graphics layer.
enum {
  grOk = 0,
  grError = -11,        // no room left in the font table
  grInvalidFont = -13,  // the image is not a valid stroked font
};

// Justification values of SetTextJustify.
enum { LeftText = 0, CenterText = 1, RightText = 2 };
enum { BottomText = 0, TopText = 2 };  // CenterText (1) serves vertically as well

// A read-only view of a stroked font image; nothing is copied. Kept small, since the
// table of registered fonts holds twenty of them. All pointers point into
// the image, which must stay in place for as long as the view is used.
struct StrokeFont {
  const unsigned char* image;    // start of the file image ("PK\b\b")
  const unsigned char* offsets;  // count little-endian words into strokes, then count
                                 // advance widths
  const unsigned char* strokes;  // stroke data, 2 bytes per stroke
  unsigned short strokeBytes;    // length of the stroke data
  unsigned short count;          // number of characters held
  unsigned char first;           // first character code held
  signed char capTop;            // origin to top of capitals (font units, y up)
  signed char baseline;          // origin to baseline
  signed char descBottom;        // origin to bottom of descenders (negative)
  char name[4];                  // the font name from the file header, e.g. "SIMP"
};

// One stroke of a glyph, decoded: op is StrokeMove or StrokeDraw, x/y in font units.
enum { StrokeEnd = 0, StrokeMove = 1, StrokeDraw = 2 };
struct Stroke {
  int op;
  int x, y;
};

// Checks a font image and fills `font` with a view of it. `size` is the number of bytes
// available, or 0 when unknown (then the lengths in the header are trusted). Returns
// grOk, or grInvalidFont when the image is not a well-formed stroked font: wrong
// signature, header fields out of range, a glyph offset outside the stroke data, or a
// glyph whose strokes run off the end without an end mark.
int ParseStrokeFont(const void* image, unsigned long size, StrokeFont* font);

// Glyph access on a parsed font. A code the font does not hold has width 0 and no
// strokes. Stroke i of the glyph is decoded into *s; returns false past the end mark.
bool HasGlyph(const StrokeFont& font, unsigned char code);
int GlyphWidth(const StrokeFont& font, unsigned char code);
bool GlyphStroke(const StrokeFont& font, unsigned char code, int i, Stroke* s);

// Registers a font image held in memory. Returns its font number from the table of
// font names (TRIP 1, LITT 2, SANS 3, GOTH 4, SCRI 5, SIMP 6, TSCR 7, LCOM 8, EURO 9,
// BOLD 10; other names get the next free number from 11 on), grInvalidFont for an
// image that is not a valid font, grError when no number is left. Registering a name
// again replaces the earlier image and returns the same number.
int RegisterBGIfont(const void* image);

// The font registered under `number`, or null.
const StrokeFont* RegisteredFont(int number);

// Forgets every registered font (tests, and a program that registers afresh).
void ClearRegisteredFonts();

// The scale factor m/d of a text size 1..10 (3/5, 2/3, 3/4, 1/1, 4/3, 5/3, 2/1, 5/2,
// 3/1, 4/1). Sizes below 1 act as 1, above 10 as 10.
void SizeFactor(int size, int* m, int* d);

// Text width w: the sum of the glyph widths in font units times m/d, truncated.
int TextWidth(const StrokeFont& font, int size, const unsigned char* text, int len);
// Text height h: top of capitals to bottom of descenders times m/d, truncated.
int TextHeight(const StrokeFont& font, int size);

// Receives the one-pixel line segments of stroked text in screen coordinates, both
// ends included. The graphics layer clips them at the screen's edges.
struct LineSink {
  virtual void Line(int x1, int y1, int x2, int y2) = 0;
};

// Draws `len` characters of `text` horizontally at (x, y) with the given justification.
// The start moves left by 0, w/2 - 1 or w for left, centre, right; the baseline lies at
// y, y + h/2 or y + h for bottom, centre, top. Each point of a glyph is placed at
// (cx + x*m/d, cy - y*m/d), each product truncated toward zero, and after a glyph the
// current position moves by its last point, scaled the same way. Returns the current
// position's x after the text (OutText moves by it, OutTextXY does not).
int DrawStrokeText(const StrokeFont& font, int size, int hjust, int vjust, int x, int y,
                   const unsigned char* text, int len, LineSink& sink);
