// The driver beneath the graphics layer on DOS, VGA mode 12h: entering and leaving the
// mode and the palette through the BIOS. The drawing calls are in planes.asm.

#include "platform/dos/regs.h"
#include "platform/graph/driver.h"

namespace {

u8 savedMode = 3;

// INT 10h, the video BIOS, with AX and BX; returns AL.
u8 Video10(u16 ax, u16 bx = 0) {
  Regs r;
  InitRegs(r);
  r.ax = ax;
  r.bx = bx;
  IntCall(0x10, &r, &r);
  return r.al;
}

}  // namespace

// AH 0Fh: get the video mode (AL, bit 7 the "screen not cleared" flag of the last set);
// AH 00h: set the video mode AL. The mode is set and then read back: a BIOS without
// mode 12h leaves the old one.
bool DriverEnter() {
  savedMode = Video10(0x0F00) & 0x7F;
  Video10(0x0012);
  return (Video10(0x0F00) & 0x7F) == 0x12;
}

// AH 00h: set the video mode AL, the one found at the start.
void DriverLeave() { Video10(savedMode); }

// AX 1000h: set one palette register, BL its number, BH the colour value.
void DriverPalette(u8 reg, u8 value) { Video10(0x1000, u16(value) << 8 | reg); }
