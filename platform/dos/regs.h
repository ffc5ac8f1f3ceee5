// The one gate to software interrupts: every BIOS and DOS service goes through IntCall
// with a register block in and a register block out. No call site holds inline assembly.
#pragma once

#include <stddef.h>

#include "platform/types.h"

struct Regs {
  union { u32 eax; u16 ax; struct { u8 al, ah; }; };
  union { u32 ebx; u16 bx; struct { u8 bl, bh; }; };
  union { u32 ecx; u16 cx; struct { u8 cl, ch; }; };
  union { u32 edx; u16 dx; struct { u8 dl, dh; }; };
  union { u32 esi; u16 si; };
  union { u32 edi; u16 di; };
  union { u32 ebp; u16 bp; };
  u16 ds, es;
  u32 eflags;

  bool Carry() const { return eflags & 1; }
  bool Zero() const { return eflags & 0x40; }
};
// intcall.asm loads and stores the block by these offsets (its header lists them).
static_assert(offsetof(Regs, eax) == 0 && offsetof(Regs, ax) == 0, "IntCall: eax at 0");
static_assert(offsetof(Regs, al) == 0 && offsetof(Regs, ah) == 1, "IntCall: al, ah in eax");
static_assert(offsetof(Regs, ebx) == 4 && offsetof(Regs, bl) == 4 && offsetof(Regs, bh) == 5,
              "IntCall: ebx at 4");
static_assert(offsetof(Regs, ecx) == 8 && offsetof(Regs, cl) == 8 && offsetof(Regs, ch) == 9,
              "IntCall: ecx at 8");
static_assert(offsetof(Regs, edx) == 12 && offsetof(Regs, dl) == 12 && offsetof(Regs, dh) == 13,
              "IntCall: edx at 12");
static_assert(offsetof(Regs, esi) == 16 && offsetof(Regs, si) == 16, "IntCall: esi at 16");
static_assert(offsetof(Regs, edi) == 20 && offsetof(Regs, di) == 20, "IntCall: edi at 20");
static_assert(offsetof(Regs, ebp) == 24 && offsetof(Regs, bp) == 24, "IntCall: ebp at 24");
static_assert(offsetof(Regs, ds) == 28, "IntCall: ds at 28");
static_assert(offsetof(Regs, es) == 30, "IntCall: es at 30");
static_assert(offsetof(Regs, eflags) == 32, "IntCall: eflags at 32");
static_assert(sizeof(Regs) == 36, "IntCall copies the block as 9 doublewords");

// All zero, DS = ES = our segment, interrupts on and the carry flag set, so a service
// that silently does nothing reads as a failure.
void InitRegs(Regs& r);

// Runs INT intNo with the registers of in, stores the registers it returns in out.
// SS:SP and the segment registers of compiled code are restored afterwards, even when
// the service (DOS 2 program execution) destroys them.
extern "C" void IntCall(u8 intNo, const Regs* in, Regs* out);

// INT 21h with the given registers; returns the error code in AX when the carry flag
// comes back set, 0 otherwise.
u16 DosCall(Regs& r);
