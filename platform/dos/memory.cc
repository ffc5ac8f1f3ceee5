// The program's memory: its heap region inside its own segment, and what DOS has left.

#include "platform/dos/regs.h"
#include "platform/dos/runtime.h"
#include "platform/heap.h"

// The heap lies between the uninitialised data and the stack (see dos.ld).
extern "C" u8 __heap_start[], __heap_end[];

void HeapRegion(u8*& start, u8*& end) {
  start = __heap_start;
  end = __heap_end;
}

u16 LargestFreeBlock() {
  Regs r;
  InitRegs(r);
  r.ah = 0x48;  // allocate memory: asking for 1 MB fails and reports the largest block
  r.bx = 0xFFFF;
  IntCall(0x21, &r, &r);
  return r.bx;
}
