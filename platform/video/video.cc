// The modes' register settings, the view of a frame and its copy to the screen.
#include "platform/video/video.h"

namespace Video {
namespace {

using Port = RegisterWrite::Port;

constexpr Shape kShapes[kModes] = {
    {320, 200, true, 0},
    {320, 240, false, 80},
    {320, 400, false, 80},
    {360, 480, false, 90},
};

// From mode 13h to unchained memory: chain-4 and odd/even off in the sequencer's
// memory mode, the CRT controller reading bytes instead of doublewords.
constexpr RegisterWrite kUnchain[] = {
    {Port::kSequencer, 0x04, 0x06},
    {Port::kCrtc, 0x14, 0x00},  // underline location: doubleword mode off
    {Port::kCrtc, 0x17, 0xE3},  // mode control: byte mode
};

// The CRT controller's registers 0 to 7 are write-protected by bit 7 of register 11h;
// the tables that write them clear it first (mode 13h's vertical retrace end with the
// bit off) and set it again with their last write.
// 480 scan lines at 60 Hz, each line of pixels shown twice: 240 lines.
constexpr RegisterWrite k240Lines[] = {
    {Port::kSequencer, 0x00, 0x01},  // synchronous reset while the clock changes
    {Port::kMisc, 0, 0xE3},          // 25 MHz dot clock, sync polarities of 480 lines
    {Port::kSequencer, 0x00, 0x03},
    {Port::kCrtc, 0x11, 0x0E},       // registers 0-7 writable
    {Port::kCrtc, 0x06, 0x0D},       // vertical total
    {Port::kCrtc, 0x07, 0x3E},       // overflow bits of the vertical registers
    {Port::kCrtc, 0x09, 0x41},       // maximum scan line: each line twice
    {Port::kCrtc, 0x10, 0xEA},       // vertical retrace start
    {Port::kCrtc, 0x12, 0xDF},       // vertical display end: 480 scan lines
    {Port::kCrtc, 0x15, 0xE7},       // vertical blank start
    {Port::kCrtc, 0x16, 0x06},       // vertical blank end
    {Port::kCrtc, 0x11, 0xAC},       // vertical retrace end, registers 0-7 protected
};

// Mode 13h's 400 scan lines, each line of pixels shown once.
constexpr RegisterWrite k400Lines[] = {
    {Port::kCrtc, 0x09, 0x40},
};

// A 28 MHz dot clock for 360 pixels a line, and 480 scan lines shown once.
constexpr RegisterWrite k360x480[] = {
    {Port::kSequencer, 0x00, 0x01},
    {Port::kMisc, 0, 0xE7},          // 28 MHz dot clock, sync polarities of 480 lines
    {Port::kSequencer, 0x00, 0x03},
    {Port::kCrtc, 0x11, 0x0E},
    {Port::kCrtc, 0x00, 0x6B},       // horizontal total
    {Port::kCrtc, 0x01, 0x59},       // horizontal display end: 90 characters
    {Port::kCrtc, 0x02, 0x5A},       // horizontal blank start
    {Port::kCrtc, 0x03, 0x8E},       // horizontal blank end
    {Port::kCrtc, 0x04, 0x5E},       // horizontal retrace start
    {Port::kCrtc, 0x05, 0x8A},       // horizontal retrace end
    {Port::kCrtc, 0x06, 0x0D},
    {Port::kCrtc, 0x07, 0x3E},
    {Port::kCrtc, 0x09, 0x40},
    {Port::kCrtc, 0x10, 0xEA},
    {Port::kCrtc, 0x12, 0xDF},
    {Port::kCrtc, 0x13, 0x2D},       // offset: 90 bytes a line
    {Port::kCrtc, 0x15, 0xE7},
    {Port::kCrtc, 0x16, 0x06},
    {Port::kCrtc, 0x11, 0xAC},
};

template <unsigned N>
void WriteAll(const RegisterWrite (&writes)[N], Device& device) {
  for (const RegisterWrite& w : writes) device.Write(w);
}

u16 Clamp(i32 value, u16 high) {
  return static_cast<u16>(value < 0 ? 0 : value > high ? high : value);
}

// One axis of a view: where the window lies on the screen and in the frame.
void CentreAxis(u16 screen, u16 frame, u16* screenAt, u16* frameAt, u16* size) {
  if (frame <= screen) {
    *size = frame;
    *screenAt = static_cast<u16>((screen - frame) / 2);
    *frameAt = 0;
  } else {
    *size = screen;
    *screenAt = 0;
    *frameAt = static_cast<u16>((frame - screen) / 2);
  }
}

// Copies a blit in pieces whose source lies inside one segment from the piece's first
// paragraph on, as a DOS device addresses the frame.
void CopyInSegments(Blit blit, Device& device) {
  u32 span = static_cast<u32>(blit.count - 1) * blit.step + 1;  // of one line
  u32 perPiece = blit.sourceStride ? (0xFFF0u - span) / blit.sourceStride + 1 : blit.lines;
  while (blit.lines != 0) {
    Blit piece = blit;
    piece.lines = static_cast<u16>(blit.lines < perPiece ? blit.lines : perPiece);
    device.Copy(piece);
    blit.lines = static_cast<u16>(blit.lines - piece.lines);
    blit.source += static_cast<u32>(piece.lines) * blit.sourceStride;
    blit.target = static_cast<u16>(blit.target + piece.lines * blit.targetStride);
  }
}

}  // namespace

Shape ShapeOf(Mode mode) { return kShapes[static_cast<u8>(mode)]; }

const char* ModeName(Mode mode) {
  switch (mode) {
    case Mode::k320x200: return "320 x 200";
    case Mode::k320x240: return "320 x 240";
    case Mode::k320x400: return "320 x 400";
    case Mode::k360x480: return "360 x 480";
  }
  return "?";
}

Mode ChooseMode(u16 width, u16 height) {
  Mode best = Mode::k320x200;
  u32 bestShown = 0;
  for (u8 m = 0; m < kModes; ++m) {
    const Shape& s = kShapes[m];
    if (width <= s.width && height <= s.height) return static_cast<Mode>(m);
    u32 shown = static_cast<u32>(width < s.width ? width : s.width) *
                (height < s.height ? height : s.height);
    if (shown > bestShown) {
      best = static_cast<Mode>(m);
      bestShown = shown;
    }
  }
  return best;
}

void EnterMode(Mode mode, Device& device) {
  device.SetBiosMode(0x13);
  if (mode == Mode::k320x200) return;
  WriteAll(kUnchain, device);
  if (mode == Mode::k320x240) WriteAll(k240Lines, device);
  if (mode == Mode::k320x400) WriteAll(k400Lines, device);
  if (mode == Mode::k360x480) WriteAll(k360x480, device);
  device.ClearScreen();  // the BIOS cleared only what mode 13h shows
}

View Centre(const Shape& screen, u16 frameWidth, u16 frameHeight) {
  View v;
  CentreAxis(screen.width, frameWidth, &v.screenX, &v.frameX, &v.width);
  CentreAxis(screen.height, frameHeight, &v.screenY, &v.frameY, &v.height);
  return v;
}

View Pan(const View& view, u16 frameWidth, u16 frameHeight, i16 dx, i16 dy) {
  View v = view;
  v.frameX = Clamp(static_cast<i32>(view.frameX) + dx, static_cast<u16>(frameWidth - view.width));
  v.frameY = Clamp(static_cast<i32>(view.frameY) + dy, static_cast<u16>(frameHeight - view.height));
  return v;
}

void ShowFrame(const Shape& screen, const View& view, u16 frameWidth, Device& device) {
  if (view.width == 0 || view.height == 0) return;
  u32 origin = static_cast<u32>(view.frameY) * frameWidth + view.frameX;
  if (screen.chained) {
    CopyInSegments(Blit{origin, frameWidth, 1, view.width, view.height,
                        static_cast<u16>(view.screenY * screen.width + view.screenX),
                        screen.width, 0x0F},
                   device);
    return;
  }
  // Plane p holds the screen columns x with x mod 4 = p, a byte for each four pixels:
  // the window's lines go whole, pixel after pixel, and the device spreads them over
  // the planes.
  Blit lines{origin, frameWidth, 1, view.width, view.height,
             static_cast<u16>(view.screenY * screen.rowBytes + view.screenX / 4),
             screen.rowBytes, 0x0F};
  lines.inOrder = true;
  lines.firstPlane = static_cast<u8>(view.screenX & 3);
  CopyInSegments(lines, device);
}

}  // namespace Video
