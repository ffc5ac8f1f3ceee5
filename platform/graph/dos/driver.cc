// The driver beneath the graphics layer on DOS: VGA mode 12h, four bit planes at A000h.
//
// Every write goes out in one pass whatever the colour and pattern: Enable Set/Reset is
// set on the planes where the colour has a 0 bit (they get 0 from Set/Reset, which stays
// 0), the other planes take the byte written, which is the pattern (FFh for lines). A
// pixel thus gets the colour where the pattern has a 1 and value 0 where it has a 0.
// Whole bytes are stored under a full Bit Mask with one repeated store; only the partial
// bytes at the ends of a run and the pixels of vertical runs load the latches first.
// Border searches use read mode 1, which compares eight pixels with a colour in one read.
// Every register is back at its BIOS default when a call returns, so BIOS text output
// and other programs find the card as they expect.

#include "platform/dos/farmem.h"
#include "platform/dos/regs.h"
#include "platform/graph/driver.h"

namespace {

const u16 kVideoSegment = 0xA000;
const u16 kGraphicsPort = 0x3CE;  // Graphics Controller index; data at 3CFh
enum { kEnableSetReset = 1, kColorCompare = 2, kMode = 5, kColorDontCare = 7, kBitMask = 8 };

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

// Planes whose colour bit is 0 take 0 from Set/Reset; the others the byte written.
void BeginColour(u8 colour) {
  SetFs(kVideoSegment);
  Gc(kEnableSetReset, u8(~colour & 0x0F));
}
void EndColour() { Gc(kEnableSetReset, 0); }

u8 ReadFs(u32 off) {
  u8 v;
  asm volatile("movb %%fs:(%k1), %0" : "=q"(v) : "r"(off) : "memory");
  return v;
}

// The byte at off (FS = video memory) takes value on the bits of mask only: reading it
// loads the latches, which supply the other bits.
void Masked(u16 off, u8 mask, u8 value) {
  Gc(kBitMask, mask);
  u8 latch;
  asm volatile("movb %%fs:(%k1), %0\n\tmovb %2, %%fs:(%k1)"
               : "=&q"(latch) : "r"(u32(off)), "q"(value) : "memory");
  Gc(kBitMask, 0xFF);
}

// Bytes off..off+last of a row take value, the first on the bits of left only, the last
// on those of right; the whole ones between in one repeated store.
void WriteRun(u16 off, u16 last, u8 left, u8 right, u8 value) {
  if (last == 0) {
    Masked(off, left & right, value);
    return;
  }
  u32 first = off, count = last + 1u;
  if (left != 0xFF) {
    Masked(off, left, value);
    ++first;
    --count;
  }
  if (right != 0xFF) {
    Masked(u16(off + last), right, value);
    --count;
  }
  if (count == 0) return;
  asm volatile("pushw %%es\n\tpushw %%fs\n\tpopw %%es\n\trep stosb\n\tpopw %%es"
               : "+D"(first), "+c"(count) : "a"(value) : "memory");
}

void WriteSpan(int y, int x1, int x2, u8 value) {
  WriteRun(u16(y * kRowBytes + (x1 >> 3)), u16((x2 >> 3) - (x1 >> 3)), u8(0xFF >> (x1 & 7)),
           u8(0xFF << (7 - (x2 & 7))), value);
}

// n pixels of column x from row y down, under one Bit Mask.
void WriteColumn(int x, int y, u32 n) {
  Gc(kBitMask, u8(0x80 >> (x & 7)));
  u32 off = u32(y * kRowBytes + (x >> 3));
  u8 latch;
  asm volatile(
      "1:\n\t"
      "movb %%fs:(%0), %2\n\t"
      "movb $0xFF, %%fs:(%0)\n\t"
      "addl $80, %0\n\t"
      "decl %1\n\t"
      "jnz 1b"
      : "+r"(off), "+r"(n), "=&q"(latch)
      :
      : "memory", "cc");
  Gc(kBitMask, 0xFF);
}

}  // namespace

bool DriverEnter() {
  savedMode = Video10(0x0F00) & 0x7F;
  Video10(0x0012);
  return (Video10(0x0F00) & 0x7F) == 0x12;
}

void DriverLeave() { Video10(savedMode); }

void DriverSpan(int y, int x1, int x2, u8 colour, u8 pattern) {
  BeginColour(colour);
  WriteSpan(y, x1, x2, pattern);
  EndColour();
}

void DriverRuns(const Run* runs, int count, u8 colour) {
  BeginColour(colour);
  for (const Run* r = runs; r < runs + count; ++r) {
    if (r->length > 0)
      WriteSpan(r->y, r->x, r->x + r->length - 1, 0xFF);
    else
      WriteColumn(r->x, r->y, u32(-r->length));
  }
  EndColour();
}

// Writes are the same in read mode 1; only what a read returns changes.
void DriverFindBegin(u8 colour) {
  Gc(kMode, 0x08);  // read mode 1: a set bit for each pixel of the colour
  Gc(kColorCompare, colour);
  Gc(kColorDontCare, 0x0F);
}

void DriverFindEnd() {
  Gc(kMode, 0);
  Gc(kColorCompare, 0);
}

int DriverFind(int y, int x, int step, bool wanted) {
  SetFs(kVideoSegment);
  u8 flip = wanted ? 0 : 0xFF;  // the byte value that holds no pixel sought
  int xb = x >> 3;
  u32 off = u32(y * kRowBytes + xb);
  u8 bits = u8((ReadFs(off) ^ flip) & (step > 0 ? 0xFF >> (x & 7) : 0xFF << (7 - (x & 7))));
  if (!bits) {
    // The bytes after it up to the row's end, compared with flip in one repeated scan
    // (backwards for step -1); it stops one byte past the first that differs.
    u32 count = u32(step > 0 ? kRowBytes - 1 - xb : xb);
    u32 at = off + step;
    bool none = true;
    if (count) {
      asm volatile(
          "pushw %%es\n\tpushw %%fs\n\tpopw %%es\n\t"
          "cmpl $0, %[step]\n\tjg 1f\n\tstd\n"
          "1:\trepe scasb\n\tcld\n\tpopw %%es"
          : "+D"(at), "+c"(count), "=@ccz"(none)
          : "a"(flip), [step] "rm"(step)
          : "memory");
    }
    if (none) return step > 0 ? kScreenWidth : -1;
    off = at - step;
    xb = int(off - u32(y * kRowBytes));
    bits = u8(ReadFs(off) ^ flip);
  }
  return step > 0 ? xb * 8 + __builtin_clz(bits) - 24 : xb * 8 + 7 - __builtin_ctz(bits);
}

void DriverPalette(u8 reg, u8 value) { Video10(0x1000, u16(value) << 8 | reg); }
