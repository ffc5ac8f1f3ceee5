// The one gate to software interrupts: every BIOS and DOS service goes through IntCall
// with a register block in and a register block out. No call site holds inline assembly.
#pragma once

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
static_assert(sizeof(Regs) == 36, "IntCall relies on this layout");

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
