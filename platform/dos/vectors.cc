#include "platform/dos/vectors.h"

#include "platform/dos/farmem.h"
#include "platform/dos/regs.h"

u32 GetIntVec(u8 number) {
  Regs r;
  InitRegs(r);
  r.ah = 0x35;  // get interrupt vector
  r.al = number;
  IntCall(0x21, &r, &r);
  return static_cast<u32>(r.es) << 16 | r.bx;
}

void SetIntVec(u8 number, u32 vector) {
  Regs r;
  InitRegs(r);
  r.ah = 0x25;  // set interrupt vector
  r.al = number;
  r.ds = static_cast<u16>(vector >> 16);
  r.dx = static_cast<u16>(vector);
  IntCall(0x21, &r, &r);
}

u32 OwnFarPointer(const void* p) {
  return static_cast<u32>(DataSegment()) << 16 | NearOffset(p);
}
