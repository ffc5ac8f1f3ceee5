// The driver beneath the graphics layer on DOS: VGA mode 12h, four bit planes at A000h.
// Runs are written with Set/Reset (all planes from one colour) and the Bit Mask; border
// tests use read mode 1, which compares eight pixels with a colour in one read. Every
// register is back at its BIOS default when a call returns, so BIOS text output and
// other programs find the card as they expect.

#include "platform/dos/farmem.h"
#include "platform/dos/regs.h"
#include "platform/graph/driver.h"

namespace {

const u16 kVideoSegment = 0xA000;
const u16 kGraphicsPort = 0x3CE;  // Graphics Controller index; data at 3CFh
enum { kSetReset = 0, kEnableSetReset = 1, kColorCompare = 2, kMode = 5,
       kColorDontCare = 7, kBitMask = 8 };

u8 savedMode = 3;

void Gc(u8 index, u8 value) { OutPort16(kGraphicsPort, u16(value) << 8 | index); }

u8 Video10(u16 ax, u16 bx = 0) {
  Regs r;
  InitRegs(r);
  r.ax = ax;
  r.bx = bx;
  IntCall(0x10, &r, &r);
  return r.al;
}

// Loads the latches from each of n bytes from off on and writes them back, so that the
// Set/Reset colour lands on the bits of the Bit Mask only.
void LatchWrite(u16 off, u16 n) {
  SetFs(kVideoSegment);
  u32 di = off, cx = n;
  asm volatile(
      "1:\n\t"
      "movb %%fs:(%0), %%al\n\t"
      "movb %%al, %%fs:(%0)\n\t"
      "incl %0\n\t"
      "decl %1\n\t"
      "jnz 1b"
      : "+r"(di), "+r"(cx)
      :
      : "eax", "memory", "cc");
}

// Writes n bytes from off on under a full Bit Mask: the latches do not matter then.
void FullWrite(u16 off, u16 n) {
  SetFs(kVideoSegment);
  u32 di = off, cx = n;
  asm volatile(
      "1:\n\t"
      "movb %%al, %%fs:(%0)\n\t"
      "incl %0\n\t"
      "decl %1\n\t"
      "jnz 1b"
      : "+r"(di), "+r"(cx)
      :
      : "memory", "cc");
}

// One colour over the bits `pattern` of the bytes of a run: first byte masked by
// left, last by right, the middle ones by the pattern alone.
void Pass(u16 off, int middle, u8 left, u8 right, u8 colour, u8 pattern) {
  Gc(kSetReset, colour);
  if (middle < 0) {  // the run lies within one byte
    if (u8 m = left & right & pattern) { Gc(kBitMask, m); LatchWrite(off, 1); }
    return;
  }
  if (u8 m = left & pattern) { Gc(kBitMask, m); LatchWrite(off, 1); }
  if (middle > 0 && pattern) {
    Gc(kBitMask, pattern);
    if (pattern == 0xFF) FullWrite(off + 1, u16(middle));
    else LatchWrite(off + 1, u16(middle));
  }
  if (u8 m = right & pattern) { Gc(kBitMask, m); LatchWrite(off + 1 + middle, 1); }
}

}  // namespace

bool DriverEnter() {
  savedMode = Video10(0x0F00) & 0x7F;
  Video10(0x0012);
  return (Video10(0x0F00) & 0x7F) == 0x12;
}

void DriverLeave() { Video10(savedMode); }

void DriverSpan(int y, int x1, int x2, u8 colour, u8 pattern) {
  u16 off = u16(y * kRowBytes + (x1 >> 3));
  int middle = (x2 >> 3) - (x1 >> 3) - 1;
  u8 left = u8(0xFF >> (x1 & 7)), right = u8(0xFF << (7 - (x2 & 7)));
  Gc(kEnableSetReset, 0x0F);
  Pass(off, middle, left, right, colour, pattern);
  if (pattern != 0xFF) Pass(off, middle, left, right, 0, u8(~pattern));
  Gc(kBitMask, 0xFF);
  Gc(kEnableSetReset, 0);
  Gc(kSetReset, 0);
}

void DriverBorderBits(int y, int xb1, int xb2, u8 colour, u8* out) {
  Gc(kMode, 0x08);  // read mode 1
  Gc(kColorCompare, colour);
  Gc(kColorDontCare, 0x0F);
  u16 off = u16(y * kRowBytes + xb1);
  for (int b = xb1; b <= xb2; ++b) *out++ = ReadFar8(kVideoSegment, off++);
  Gc(kMode, 0);
  Gc(kColorCompare, 0);
}

void DriverPalette(u8 reg, u8 value) { Video10(0x1000, u16(value) << 8 | reg); }
