#include "platform/graph/graph.h"

#include "platform/graph/driver.h"
#include "platform/graph/line.h"
#include "platform/heap.h"
#include "platform/program.h"

const GraphDriver EgaVgaDriver = {{'E', 'G', 'A', 'V', 'G', 'A', 0, 0}, 3, 0};

namespace {

// Rows of the fill tiles, bit 7 for columns divisible by 8, rows by y mod 8.
const u8 kCrossHatch[8] = {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81};

struct State {
  bool driverRegistered;
  bool active;
  int result;
  u8* buffer;
  u8 colour;
  u8 fillPattern;
  u8 fillColour;
  int font, size, hjust, vjust;
};
State g;

void Fail(int status) { g.result = status; }

// Drawing without a graphics start ends the program, as callers never test for it.
void RequireGraphics() {
  if (g.active) return;
  WriteLn("BGI Error: Graphics not initialized (use InitGraph)");
  Halt(1);
}

u8 PatternRow(int y) {
  if (g.fillPattern == SolidFill) return 0xFF;
  if (g.fillPattern == XHatchFill) return kCrossHatch[y & 7];
  return 0;
}

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Collects the pixels of lines into horizontal runs, since consecutive pixels of a
// line mostly share a row and one run costs the hardware little more than a pixel.
class PixelSink : public LineSink {
 public:
  void Line(int x1, int y1, int x2, int y2) override {
    RasterLine(x1, y1, x2, y2, [this](int x, int y) { Plot(x, y); });
  }
  void Plot(int x, int y) {
    if (x < 0 || x >= kScreenWidth || y < 0 || y >= kScreenHeight) return;
    if (open_ && y == y_ && (x == x2_ + 1 || x == x1_ - 1)) {
      if (x > x2_) x2_ = x; else x1_ = x;
      return;
    }
    Flush();
    open_ = true;
    y_ = y;
    x1_ = x2_ = x;
  }
  void Flush() {
    if (open_) DriverSpan(y_, x1_, x2_, g.colour, 0xFF);
    open_ = false;
  }

 private:
  bool open_ = false;
  int y_ = 0, x1_ = 0, x2_ = 0;
};

}  // namespace

int RegisterBGIdriver(const void* driver) {
  if (driver != &EgaVgaDriver) return grInvalidDriver;
  g.driverRegistered = true;
  return VGA;
}

void InitGraph(int& driver, int& mode, const char*) {
  if (g.active) CloseGraph();
  int status = grOk;
  if (driver == Detect) {
    driver = VGA;
    mode = VGAHi;
  }
  if (driver != VGA) status = grInvalidDriver;
  else if (!g.driverRegistered) status = grFileNotFound;
  else if (mode != VGAHi) status = grInvalidMode;
  else if (!(g.buffer = static_cast<u8*>(GetMem(GraphBufSize)))) status = grNoLoadMem;
  else if (!DriverEnter()) {
    FreeMem(g.buffer, GraphBufSize);
    status = grNotDetected;
  }
  if (status != grOk) {
    Fail(status);
    driver = status;
    return;
  }
  g.active = true;
  g.result = grOk;
  g.colour = 15;
  g.fillPattern = SolidFill;
  g.fillColour = 15;
  g.font = 0;
  g.size = 1;
  g.hjust = LeftText;
  g.vjust = TopText;
}

void CloseGraph() {
  if (!g.active) return;
  DriverLeave();
  FreeMem(g.buffer, GraphBufSize);
  g.buffer = nullptr;
  g.active = false;
}

int GraphResult() {
  int r = g.result;
  g.result = grOk;
  return r;
}

int GetMaxX() { return kScreenWidth - 1; }
int GetMaxY() { return kScreenHeight - 1; }

void SetColor(int colour) { g.colour = colour & 15; }

void SetBkColor(int colour) {
  RequireGraphics();
  // The default look of colour c: 0-5 and 7 as they are, 6 brown (20), 8-15 from 56.
  u8 c = colour & 15;
  DriverPalette(0, c == 6 ? 20 : (c >= 8 ? c + 48 : c));
}

void SetFillStyle(int pattern, int colour) {
  if (pattern != EmptyFill && pattern != SolidFill && pattern != XHatchFill) {
    Fail(grError);
    return;
  }
  g.fillPattern = u8(pattern);
  g.fillColour = colour & 15;
}

void Rectangle(int x1, int y1, int x2, int y2) {
  RequireGraphics();
  PixelSink sink;
  sink.Line(x1, y1, x2, y1);
  sink.Line(x2, y1, x2, y2);
  sink.Line(x2, y2, x1, y2);
  sink.Line(x1, y2, x1, y1);
  sink.Flush();
}

void Bar(int x1, int y1, int x2, int y2) {
  RequireGraphics();
  if (x1 > x2) { int t = x1; x1 = x2; x2 = t; }
  if (y1 > y2) { int t = y1; y1 = y2; y2 = t; }
  if (x2 < 0 || y2 < 0 || x1 >= kScreenWidth || y1 >= kScreenHeight) return;
  x1 = Clamp(x1, 0, kScreenWidth - 1);
  x2 = Clamp(x2, 0, kScreenWidth - 1);
  y1 = Clamp(y1, 0, kScreenHeight - 1);
  y2 = Clamp(y2, 0, kScreenHeight - 1);
  for (int y = y1; y <= y2; ++y) DriverSpan(y, x1, x2, g.fillColour, PatternRow(y));
}

namespace {

// The flood fill's bookkeeping lives in the work buffer: the border bits of the row
// being scanned, then the runs already painted (sorted, growing upwards) and the rows
// still to scan (a stack, growing downwards from the end). A run is painted only once
// it is on record, so the fill never has to ask a pixel whether it was painted: a
// patterned fill leaves pixels of any colour behind it.
//
// Runs and pending rows are packed into 32 bits: y << 20 | x1 << 10 | x2, and for a
// pending row bit 29 for the direction it came from (set: from the row above).
class Fill {
 public:
  explicit Fill(u8 border)
      : border_(border),
        bits_(g.buffer),
        done_(reinterpret_cast<u32*>(g.buffer + kRowBytes)),
        doneCount_(0),
        stack_(reinterpret_cast<u32*>(g.buffer + GraphBufSize)),
        top_(0) {}

  bool Seed(int x, int y) {
    LoadRow(y);
    if (Bits(x >> 3) & (0x80 >> (x & 7))) return true;
    int l = Find(x, -1, true) + 1, r = Find(x, 1, true) - 1;
    return Take(y, l, r) && Push(y - 1, l, r, false) && Push(y + 1, l, r, true);
  }

  // Scans pending rows until none is left; false when the buffer ran out.
  bool Run() {
    while (top_ > 0) {
      u32 e = stack_[-top_];
      --top_;
      int y = int(e >> 20) & 511, a = int(e >> 10) & 1023, b = int(e) & 1023;
      bool down = e & (1ul << 29);
      int dir = down ? 1 : -1;
      LoadRow(y);
      for (int x = Find(a, 1, false); x <= b; x = Find(x, 1, false)) {
        int l = Find(x, -1, true) + 1, r = Find(x, 1, true) - 1;
        x = r + 1;
        if (Done(y, l, r)) continue;
        if (!Take(y, l, r) || !Push(y + dir, l, r, down)) return false;
        // The row it came from was scanned only over a..b.
        if (l < a && !Push(y - dir, l, a - 1, !down)) return false;
        if (r > b && !Push(y - dir, b + 1, r, !down)) return false;
      }
    }
    return true;
  }

 private:
  static u32 Key(int y, int x1, int x2) {
    return u32(y) << 20 | u32(x1) << 10 | u32(x2);
  }
  u32 Room() const {
    return u32(reinterpret_cast<u8*>(stack_ - top_) -
               reinterpret_cast<u8*>(done_ + doneCount_)) / 4;
  }

  // The border bits of row y are read on demand, eight bytes at a time, since most
  // runs are short and reading the hardware is the slow part; bits_[b] holds byte b.
  void LoadRow(int y) {
    row_ = y;
    lo_ = 1;
    hi_ = 0;
  }
  u8 Bits(int xb) {
    if (xb < lo_ || xb > hi_) {
      int from, to;
      if (lo_ > hi_) {
        from = xb & ~7;
        to = from + 7;
        lo_ = from;
        hi_ = to;
      } else if (xb < lo_) {
        from = xb > 7 ? xb - 7 : 0;
        to = lo_ - 1;
        lo_ = from;
      } else {
        from = hi_ + 1;
        to = xb + 7 < kRowBytes ? xb + 7 : kRowBytes - 1;
        hi_ = to;
      }
      DriverBorderBits(row_, from, to, border_, bits_ + from);
    }
    return bits_[xb];
  }

  // From x on in direction step (1 or -1), the first column whose pixel is a border
  // pixel (border true) or is not (false); -1 or 640 when the row ends first. Whole
  // bytes without such a pixel are passed at once.
  int Find(int x, int step, bool border) {
    while (x >= 0 && x < kScreenWidth) {
      u8 bits = Bits(x >> 3);
      if (!border) bits = u8(~bits);
      int base = x & ~7;
      if (step > 0) {
        bits &= u8(0xFF >> (x & 7));
        if (bits) return base + __builtin_clz(bits) - 24;
        x = base + 8;
      } else {
        bits &= u8(0xFF << (7 - (x & 7)));
        if (bits) return base + 7 - __builtin_ctz(bits);
        x = base - 1;
      }
    }
    return x;
  }

  // Index of the first recorded run whose key is above k.
  int UpperBound(u32 k) const {
    int lo = 0, hi = doneCount_;
    while (lo < hi) {
      int mid = (lo + hi) / 2;
      if (done_[mid] <= k) lo = mid + 1; else hi = mid;
    }
    return lo;
  }
  // Runs of one row never overlap, so only the last one starting at or before r can
  // overlap l..r.
  bool Done(int y, int l, int r) const {
    int i = UpperBound(Key(y, r, 1023));
    if (i == 0) return false;
    u32 k = done_[i - 1];
    return int(k >> 20) == y && int(k & 1023) >= l;
  }

  bool Take(int y, int l, int r) {
    if (Room() < 1) return false;
    u32 k = Key(y, l, r);
    int i = UpperBound(k);
    for (int j = doneCount_; j > i; --j) done_[j] = done_[j - 1];
    done_[i] = k;
    ++doneCount_;
    DriverSpan(y, l, r, g.fillColour, PatternRow(y));
    return true;
  }

  bool Push(int y, int l, int r, bool down) {
    if (y < 0 || y >= kScreenHeight) return true;
    if (Room() < 1) return false;
    ++top_;
    stack_[-top_] = Key(y, l, r) | (down ? 1ul << 29 : 0);
    return true;
  }

  u8 border_;
  u8* bits_;
  int row_ = 0, lo_ = 1, hi_ = 0;  // bytes lo_..hi_ of row_ are in bits_
  u32* done_;
  int doneCount_;
  u32* stack_;  // one past the end; entry i (1-based from the end) is stack_[-i]
  int top_;
};

}  // namespace

void FloodFill(int x, int y, int border) {
  RequireGraphics();
  if (x < 0 || x >= kScreenWidth || y < 0 || y >= kScreenHeight) return;
  Fill fill(u8(border & 15));
  if (!fill.Seed(x, y) || !fill.Run()) Fail(grNoFloodMem);
}

void SetTextStyle(int font, int direction, int size) {
  (void)direction;  // text is always drawn horizontally
  if (font != 0 && !RegisteredFont(font)) {
    Fail(grFontNotFound);
    font = 0;
  }
  g.font = font;
  g.size = Clamp(size, 1, 10);
}

void SetTextJustify(int horizontal, int vertical) {
  g.hjust = horizontal;
  g.vjust = vertical;
}

void OutTextXY(int x, int y, const ShortString& text) {
  RequireGraphics();
  const StrokeFont* font = RegisteredFont(g.font);
  if (!font) return;  // font 0, the bitmap font, is not drawn
  PixelSink sink;
  DrawStrokeText(*font, g.size, g.hjust, g.vjust, x, y,
                 reinterpret_cast<const unsigned char*>(text.Data()), text.Length(), sink);
  sink.Flush();
}
