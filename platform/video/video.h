// The 256-colour VGA screens a player shows its frames on: mode 13h (320 x 200, chained)
// and the modes made from it by reprogramming the sequencer and the CRT controller,
// unchained so that all 256 KB of video memory are addressed: 320 x 240, 320 x 400 and
// 360 x 480. One logic over a device (the VGA on DOS, a model of its memory and
// registers on the host, platform/video/host/screen_twin.h).
//
// A frame is shown through a view: the part of the frame that fits the screen, centred
// where the frame is smaller, and moved by panning where it is larger. Each frame is
// copied whole into the view's window of the screen.
#pragma once

#include "platform/types.h"

namespace Video {

enum class Mode : u8 { k320x200, k320x240, k320x400, k360x480 };
constexpr u8 kModes = 4;

struct Shape {
  u16 width, height;
  bool chained;   // mode 13h: pixel x, y at byte 320 * y + x
  u16 rowBytes;   // unchained: bytes of one plane per screen line
};

Shape ShapeOf(Mode mode);
const char* ModeName(Mode mode);  // "320 x 240" and so on

// The smallest mode that shows a width x height frame whole; for a larger frame the
// mode that shows the most of it.
Mode ChooseMode(u16 width, u16 height);

// A register write of the mode's setting, in order.
struct RegisterWrite {
  enum Port : u8 { kMisc, kSequencer, kCrtc } port;
  u8 index, value;
};

// A block of bytes copied from a frame to the screen: `lines` lines of `count` bytes,
// taken `step` bytes apart from the frame (4 for an unchained plane, 1 chained) and
// put one after another on the screen, into the planes of `planeMask`.
// With `inOrder` (unchained screens, step 1, every plane): `count` pixels a line in
// screen order, the first in plane `firstPlane` of the byte at `target`, the next in
// the next plane, and after plane 3 in plane 0 of the next byte.
struct Blit {
  u32 source;       // frame byte of the first line's first byte
  u16 sourceStride; // frame bytes from one line to the next
  u16 step;
  u16 count, lines;
  u16 target;       // byte offset in the screen's segment
  u16 targetStride;
  u8 planeMask;
  bool inOrder = false;
  u8 firstPlane = 0;
};

// The VGA as the modes drive it.
class Device {
 public:
  virtual void SetBiosMode(u8 mode) = 0;      // INT 10h, AH = 0
  virtual void Write(const RegisterWrite& w) = 0;
  virtual void ClearScreen() = 0;            // every byte of all four planes to 0
  // Copies a block from the frame, which lies in one block of memory.
  virtual void Copy(const Blit& blit) = 0;

 protected:
  ~Device() = default;
};

// Enters `mode` (from mode 13h, set through the BIOS) with a black screen.
void EnterMode(Mode mode, Device& device);

// The part of a frame on the screen.
struct View {
  u16 frameX, frameY;    // the frame's pixel shown at the window's top left
  u16 screenX, screenY;  // the window's top left on the screen
  u16 width, height;     // the window
};

// The frame centred on the screen, or its middle where it is larger.
View Centre(const Shape& screen, u16 frameWidth, u16 frameHeight);
// The view moved by dx, dy frame pixels, kept inside the frame.
View Pan(const View& view, u16 frameWidth, u16 frameHeight, i16 dx, i16 dy);

// Copies the view's window of a frame `frameWidth` pixels wide.
void ShowFrame(const Shape& screen, const View& view, u16 frameWidth, Device& device);

}  // namespace Video
