// The driver beneath the graphics layer on DOS, VGA mode 12h: entering and leaving the
// mode and the palette through the BIOS. The drawing calls are in planes.asm.

#include "platform/dos/regs.h"
#include "platform/graph/driver.h"

namespace {

u8 savedMode = 3;

u8 Video10(u16 ax, u16 bx = 0) {
  Regs r;
  InitRegs(r);
  r.ax = ax;
  r.bx = bx;
  IntCall(0x10, &r, &r);
  return r.al;
}

}  // namespace

bool DriverEnter() {
  savedMode = Video10(0x0F00) & 0x7F;
  Video10(0x0012);
  return (Video10(0x0F00) & 0x7F) == 0x12;
}

void DriverLeave() { Video10(savedMode); }

void DriverPalette(u8 reg, u8 value) { Video10(0x1000, u16(value) << 8 | reg); }
