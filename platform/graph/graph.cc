#include "platform/graph/graph.h"

#include "platform/graph/driver.h"
#include "platform/graph/line.h"
#include "platform/heap.h"
#include "platform/program.h"

const GraphDriver EgaVgaDriver = {{'E', 'G', 'A', 'V', 'G', 'A', 0, 0}, 3, 0};

namespace {

// The fill tiles of the patterns served, in the order of their numbers 0, 1 and 8:
// rows by y mod 8, bit 7 for columns divisible by 8.
const u8 kTiles[3][8] = {{0, 0, 0, 0, 0, 0, 0, 0},
                         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
                         {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81}};

struct State {
  bool driverRegistered;
  bool active;
  int result;
  u8* buffer;
  u8 colour;
  const u8* tile;  // of the fill pattern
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

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Orders the corners of a box and cuts it to the screen; false when nothing is left.
bool ClipBox(int& x1, int& y1, int& x2, int& y2) {
  if (x1 > x2) { int t = x1; x1 = x2; x2 = t; }
  if (y1 > y2) { int t = y1; y1 = y2; y2 = t; }
  if (x2 < 0 || y2 < 0 || x1 >= kScreenWidth || y1 >= kScreenHeight) return false;
  if (x1 < 0) x1 = 0;
  if (y1 < 0) y1 = 0;
  if (x2 >= kScreenWidth) x2 = kScreenWidth - 1;
  if (y2 >= kScreenHeight) y2 = kScreenHeight - 1;
  return true;
}

// Hands lines to the driver, which walks one wholly on the screen in one call. A line
// partly off it (rare: text or a box near an edge) goes pixel by pixel, those on the
// screen only.
class ScreenLines : public LineSink {
 public:
  void Line(int x1, int y1, int x2, int y2) override {
    if (unsigned(x1) < kScreenWidth && unsigned(x2) < kScreenWidth &&
        unsigned(y1) < kScreenHeight && unsigned(y2) < kScreenHeight) {
      DriverLine(x1, y1, x2, y2, g.colour);
      return;
    }
    RasterLine(x1, y1, x2, y2, [](int x, int y) {
      if (unsigned(x) < kScreenWidth && unsigned(y) < kScreenHeight)
        DriverSpan(y, x, x, g.colour, 0xFF);
    });
  }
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
  g.tile = kTiles[SolidFill];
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
  g.tile = kTiles[pattern == XHatchFill ? 2 : pattern];
  g.fillColour = colour & 15;
}

void Rectangle(int x1, int y1, int x2, int y2) {
  RequireGraphics();
  ScreenLines lines;
  lines.Line(x1, y1, x2, y1);
  lines.Line(x2, y1, x2, y2);
  lines.Line(x2, y2, x1, y2);
  lines.Line(x1, y2, x1, y1);
}

void Bar(int x1, int y1, int x2, int y2) {
  RequireGraphics();
  if (!ClipBox(x1, y1, x2, y2)) return;
  DriverBar(x1, y1, x2, y2, g.fillColour, g.tile);
}

namespace {

// The flood fill's bookkeeping lives in the work buffer: the runs already painted
// (sorted, growing upwards, with some room before them) and the rows still to scan (a
// stack, growing downwards from the end). A run is painted only once it is on record,
// so the fill never has to ask a pixel whether it was painted: a patterned fill leaves
// pixels of any colour behind it. A run that only border pixels separate from a record
// beside it on its row joins that record: no run of the region can lie between them,
// and text inside a region would otherwise need a record for every gap between its
// strokes. When the buffer fills, the records that no scan can reach again go.
//
// Runs and pending rows are packed into 32 bits: y << 20 | x1 << 10 | x2, and for a
// pending row bit 29 for the direction it came from (set: from the row above).
class Fill {
 public:
  Fill()
      : done_(reinterpret_cast<u32*>(g.buffer) + kFrontRoom),
        doneCount_(0),
        stack_(reinterpret_cast<u32*>(g.buffer + GraphBufSize)),
        top_(0) {}

  // An empty buffer has room for the seed's run and its two rows.
  void Seed(int x, int y) {
    u32 run = DriverRun(y, x, x);
    if (run == kNoRun) return;  // the seed is a border pixel
    int l = First(run), r = Last(run);
    Take(0, y, l, r);
    Push(y - 1, l, r, false);
    Push(y + 1, l, r, true);
  }

  // Scans pending rows until none is left; false when the buffer ran out.
  bool Run() {
    while (top_ > 0) {
      scanning_ = stack_[-top_];
      --top_;
      int y = Row(scanning_), a = X1(scanning_), b = X2(scanning_);
      bool down = scanning_ & kDown;
      int dir = down ? 1 : -1;
      for (u32 run = DriverRun(y, a, b); run != kNoRun;) {
        // Room for a record and three rows; made here, where every row owed to the
        // runs taken so far is on the stack, so that Forget sees them all.
        if (Room() < 4) {
          Forget();
          if (Room() < 4) return false;
        }
        int l = First(run), r = Last(run);
        int i = UpperBound(Key(y, r, 1023));
        if (!Holds(i, y, l)) {
          Take(i, y, l, r);
          Push(y + dir, l, r, down);
          // The row it came from was scanned only over a..b.
          if (l < a) Push(y - dir, l, a - 1, !down);
          if (r > b) Push(y - dir, b + 1, r, !down);
        }
        run = r < b ? DriverRun(y, r + 1, b) : kNoRun;
      }
    }
    return true;
  }

 private:
  enum { kJoinGap = 8 };  // columns from a record's end to the next run's start
  // Room kept in front of the records, so that a run that goes near their start moves
  // the few records before it instead of all those after it. A fill that turns back
  // upwards at its start records its rows there.
  enum { kFrontRoom = 64 };
  // Bit 29 of a pending row: it came from the row above. Of a record, only within
  // Forget: no scan can reach it again.
  static const u32 kDown = 1ul << 29;

  static u32 Key(int y, int x1, int x2) {
    return u32(y) << 20 | u32(x1) << 10 | u32(x2);
  }
  static int Row(u32 k) { return int(k >> 20) & 511; }
  static int X1(u32 k) { return int(k >> 10) & 1023; }
  static int X2(u32 k) { return int(k) & 1023; }
  int Room() const { return int((stack_ - top_) - (done_ + doneCount_)); }

  static int First(u32 run) { return int(run >> 16); }
  static int Last(u32 run) { return int(run & 0xFFFF); }
  // True when columns x1..x2 of row y are all border pixels.
  static bool AllBorder(int y, int x1, int x2) { return DriverRun(y, x1, x2) == kNoRun; }

  // True when a record holds the run l..r of row y, i = UpperBound(Key(y, r, 1023)):
  // runs of one row never overlap, so only the last record starting at or before r can.
  bool Holds(int i, int y, int l) const {
    return i > 0 && Row(done_[i - 1]) == y && X2(done_[i - 1]) >= l;
  }

  // Index of the first recorded run whose key is above k (marks of Forget aside).
  int UpperBound(u32 k) const {
    int lo = 0, hi = doneCount_;
    while (lo < hi) {
      int mid = (lo + hi) / 2;
      if ((done_[mid] & ~kDown) <= k) lo = mid + 1; else hi = mid;
    }
    return lo;
  }

  // Records run l..r of row y at index i and paints it, joined to the record on one
  // side of it that only border pixels separate from it (the one before, if both
  // would do: a record the fill no longer needs goes in Forget anyway). Only narrow
  // gaps are looked at for joining: the strokes of text are a pixel or two wide, a few
  // where two strokes meet. The caller made room for it.
  void Take(int i, int y, int l, int r) {
    u32* at = done_ + i;
    u32* end = done_ + doneCount_;
    bool before = i > 0 && Row(at[-1]) == y && l - X2(at[-1]) <= kJoinGap &&
                  AllBorder(y, X2(at[-1]) + 1, l - 1);
    bool after = at < end && Row(*at) == y && X1(*at) - r <= kJoinGap &&
                 AllBorder(y, r + 1, X1(*at) - 1);
    if (before) {
      at[-1] = (at[-1] & ~1023u) | u32(r);
    } else if (after) {
      *at = Key(y, l, X2(*at));
    } else if (i < doneCount_ / 2 && done_ > reinterpret_cast<u32*>(g.buffer)) {
      // Nearer the front: the records before it move down into the room there.
      --done_;
      for (u32* p = done_; p < at - 1; ++p) p[0] = p[1];
      at[-1] = Key(y, l, r);
      ++doneCount_;
    } else {
      for (u32* p = end; p > at; --p) p[0] = p[-1];
      *at = Key(y, l, r);
      ++doneCount_;
    }
    DriverSpan(y, l, r, g.fillColour, g.tile[y & 7]);
  }

  void Push(int y, int l, int r, bool down) {
    if (y < 0 || y >= kScreenHeight) return;
    ++top_;
    stack_[-top_] = Key(y, l, r) | (down ? kDown : 0);
  }

  // True when no scan can reach record k again: no pending row (nor the one being
  // scanned) reaches into its columns, and the rows above and below it hold there only
  // border pixels and recorded runs. A row is pushed only next to a run taken, and a
  // run taken from now on is none of those, so never over these columns.
  bool Finished(u32 k) const {
    int y = Row(k), x1 = X1(k), x2 = X2(k);
    for (int j = 0; j <= top_; ++j) {
      u32 e = j ? stack_[-j] : scanning_;
      if (Row(e) == y && X1(e) <= x2 && X2(e) >= x1) return false;
    }
    for (int n = y - 1; n <= y + 1; n += 2) {
      for (u32 run = unsigned(n) < kScreenHeight ? DriverRun(n, x1, x2) : kNoRun;
           run != kNoRun;) {
        int l = First(run), r = Last(run);
        if (!Holds(UpperBound(Key(n, r, 1023)), n, l)) return false;
        run = r < x2 ? DriverRun(n, r + 1, x2) : kNoRun;
      }
    }
    return true;
  }

  // Drops the records no scan can reach again: all are judged first, with the records
  // as they are, then the marked ones go.
  void Forget() {
    for (int i = 0; i < doneCount_; ++i)
      if (Finished(done_[i])) done_[i] |= kDown;
    int kept = 0;
    for (int i = 0; i < doneCount_; ++i)
      if (!(done_[i] & kDown)) done_[kept++] = done_[i];
    doneCount_ = kept;
  }

  u32 scanning_;  // the row Run scans

  u32* done_;
  int doneCount_;
  u32* stack_;  // one past the end; entry i (1-based from the end) is stack_[-i]
  int top_;
};

}  // namespace

void FloodFill(int x, int y, int border) {
  RequireGraphics();
  if (x < 0 || x >= kScreenWidth || y < 0 || y >= kScreenHeight) return;
  Fill fill;
  DriverFindBegin(u8(border & 15));
  fill.Seed(x, y);
  if (!fill.Run()) Fail(grNoFloodMem);
  DriverFindEnd();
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
  ScreenLines lines;
  DrawStrokeText(*font, g.size, g.hjust, g.vjust, x, y,
                 reinterpret_cast<const unsigned char*>(text.Data()), text.Length(), lines);
}
