// Program start and end on DOS, and the INT 21h call every DOS service goes through.

#include "platform/dos/runtime.h"

#include "platform/dos/farmem.h"
#include "platform/dos/regs.h"
#include "platform/program.h"

u16 PspSegment;
u8 DosMajor;
u8 DosMinor;
volatile u8 ChildRunning;

void InitRegs(Regs& r) {
  u8* p = reinterpret_cast<u8*>(&r);
  for (unsigned i = 0; i < sizeof r; ++i) p[i] = 0;
  r.ds = r.es = DataSegment();
  r.eflags = 0x0203;  // interrupts on, reserved bit, carry set
}

u16 DosCall(Regs& r) {
  IntCall(0x21, &r, &r);
  return r.Carry() ? (r.ax ? r.ax : 0xFFFF) : 0;
}

void Halt(u8 code) {
  RunExitProcs();
  Regs r;
  InitRegs(r);
  r.ah = 0x4C;  // terminate with exit code
  r.al = code;
  IntCall(0x21, &r, &r);
  for (;;) {
  }
}

extern "C" [[noreturn]] void RuntimeMain() {
  PspSegment = DataSegment();
  Regs r;
  InitRegs(r);
  r.ah = 0x30;  // DOS version
  IntCall(0x21, &r, &r);
  DosMajor = r.al;
  DosMinor = r.ah;
  Halt(static_cast<u8>(ProgramMain()));
}
