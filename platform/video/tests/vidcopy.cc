// VIDCOPY: frames shown on the VGA's unchained modes through the DOS device, read back
// plane by plane from video memory and compared pixel by pixel with what the view
// should show: the window's pixels, the background around it. A table of frame sizes and views
// puts a line's first pixel in each plane and its end inside or at the end of a group,
// and gives lines wider than the screen and more lines than one batch of the scratch.
// Each mode is shown both ways, through the latches (where the VGA was found to take
// them) and plane by plane. Writes one line per mode ("320 x 240: latches yes") and
// one per wrong case; the exit code is the number of wrong cases.
#include "platform/dos/farmem.h"
#include "platform/dos/runtime.h"
#include "platform/numtext.h"
#include "platform/program.h"
#include "platform/video/dos/vga_device.h"
#include "platform/video/video.h"

namespace {

constexpr u16 kScreenSegment = 0xA000, kSequencer = 0x3C4, kGraphics = 0x3CE;
constexpr u8 kMapMask = 0x02, kReadMap = 0x04;
constexpr u8 kBackground = 0xFE;  // Pixel never gives it

struct Case {
  Video::Mode mode;
  u16 width, height;  // the frame
  i16 dx, dy;         // the view panned by
};

// Window left edges (screen x mod 4) and right ends for 320-pixel screens: 99 x 7 at
// x 110 (plane 2, ends in plane 0), 1 x 3 at 159 (plane 3 alone), 2 x 2 at 159 (planes
// 3 and 0 of two groups), 5 x 4 at 157 (plane 1 to plane 1 of the next group), 3 x 9
// at 158 (planes 2 to 0), 4 x 6 at 158 (planes 2 to 1, the narrowest through the
// latches); 65 x 300 at 127 (plane 3, two batches of the scratch).
constexpr Case kCases[] = {
    {Video::Mode::k320x240, 320, 20, 0, 0},   {Video::Mode::k320x240, 99, 7, 0, 0},
    {Video::Mode::k320x240, 1, 3, 0, 0},      {Video::Mode::k320x240, 2, 2, 0, 0},
    {Video::Mode::k320x240, 5, 4, 0, 0},      {Video::Mode::k320x240, 3, 9, 0, 0},
    {Video::Mode::k320x240, 4, 6, 0, 0},      {Video::Mode::k320x240, 331, 10, -3, 0},
    {Video::Mode::k320x400, 65, 300, 0, 0},   {Video::Mode::k320x400, 400, 12, 37, 0},
    {Video::Mode::k360x480, 361, 20, 1, 0},   {Video::Mode::k360x480, 7, 3, 0, 0},
    {Video::Mode::k360x480, 358, 5, 0, 0},
};

alignas(16) u8 Frame[20000];

u8 Pixel(u32 x, u32 y, u8 seed) { return static_cast<u8>(1 + (x * 7 + y * 13 + seed) % 251); }

u8 ScreenPixel(const Video::Shape& screen, u16 x, u16 y) {
  OutPort16(kGraphics, static_cast<u16>((x & 3) << 8 | kReadMap));
  return ReadFar8(kScreenSegment, static_cast<u16>(y * screen.rowBytes + x / 4));
}

// One line on a wrong pixel, built a piece at a time (a temporary string for each
// piece of one expression would cost the stack more).
__attribute__((noinline)) void Say(const Case& c, const char* way, u16 x, u16 y, u8 got, u8 want) {
  ShortString line(Video::ModeName(c.mode));
  line.Append(", ");
  line.Append(Dec(c.width));
  line.Append(" x ");
  line.Append(Dec(c.height));
  line.Append(" ");
  line.Append(way);
  line.Append(": pixel ");
  line.Append(Dec(x));
  line.Append(", ");
  line.Append(Dec(y));
  line.Append(" is ");
  line.Append(Dec(got));
  line.Append(", not ");
  line.Append(Dec(want));
  WriteLn(line);
}

// Shows the case's frame; on a wrong pixel of the window or around it, a line saying
// which and false.
bool ShowAndCompare(const Case& c, Video::VgaDevice& vga, u8 seed, const char* way) {
  for (u32 y = 0; y < c.height; ++y) {
    for (u32 x = 0; x < c.width; ++x) Frame[y * c.width + x] = Pixel(x, y, seed);
  }
  Video::EnterMode(c.mode, vga);
  Video::Shape screen = Video::ShapeOf(c.mode);
  // A background that no pixel of the frame has, where the screen shows (every plane):
  // a copy that writes past the window's edges shows there.
  OutPort16(kSequencer, 0x0F00 | kMapMask);
  for (u16 a = 0; a < screen.rowBytes * screen.height; a = static_cast<u16>(a + 2)) {
    WriteFar16(kScreenSegment, a, static_cast<u16>(kBackground << 8 | kBackground));
  }
  Video::View v =
      Video::Pan(Video::Centre(screen, c.width, c.height), c.width, c.height, c.dx, c.dy);
  Video::ShowFrame(screen, v, c.width, vga);
  // The window and a border of four pixels (one line above and below) around it.
  u16 left = v.screenX > 4 ? static_cast<u16>(v.screenX - 4) : 0;
  u16 right = static_cast<u16>(v.screenX + v.width + 4 < screen.width ? v.screenX + v.width + 4
                                                                     : screen.width);
  u16 top = v.screenY > 0 ? static_cast<u16>(v.screenY - 1) : 0;
  u16 bottom = static_cast<u16>(v.screenY + v.height < screen.height ? v.screenY + v.height + 1
                                                                     : screen.height);
  for (u16 y = top; y < bottom; ++y) {
    for (u16 x = left; x < right; ++x) {
      bool inside = x >= v.screenX && x < v.screenX + v.width && y >= v.screenY &&
                    y < v.screenY + v.height;
      u8 want = inside ? Pixel(x - v.screenX + v.frameX, y - v.screenY + v.frameY, seed)
                       : kBackground;
      u8 got = ScreenPixel(screen, x, y);
      if (got != want) {
        OutPort16(kGraphics, kReadMap);
        Say(c, way, x, y, got, want);
        return false;
      }
    }
  }
  OutPort16(kGraphics, kReadMap);
  return true;
}

}  // namespace

int ProgramMain() {
  u16 frameOffset = NearOffset(Frame);  // a paragraph's start
  u16 frameSegment = static_cast<u16>(DataSegment() + frameOffset / 16);
  Video::VgaDevice vga(frameSegment);
  int wrong = 0;
  ShortString found;
  for (u8 m = 1; m < Video::kModes; ++m) {
    Video::Mode mode = static_cast<Video::Mode>(m);
    bool latches = false;
    for (u8 way = 0; way < 2; ++way) {
      vga.AllowLatchCopies(way == 0);
      for (const Case& c : kCases) {
        if (c.mode != mode) continue;
        u8 seed = static_cast<u8>(m * 2 + way);
        if (!ShowAndCompare(c, vga, seed, way == 0 ? "in order" : "by planes")) ++wrong;
        if (way == 0) latches = vga.LatchCopies();
      }
    }
    found.Append(Video::ModeName(mode));
    found.Append(latches ? ": latches yes\r\n" : ": latches no\r\n");
  }
  vga.SetBiosMode(0x03);
  Write(found);
  return wrong;
}
