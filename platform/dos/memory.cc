// The program's memory: its heap region inside its own segment, and what DOS has left.

#include "platform/dos/farmem.h"
#include "platform/dos/memareas.h"
#include "platform/dos/regs.h"
#include "platform/dos/runtime.h"
#include "platform/heap.h"

// The heap lies above the stack, at the end of the program's memory (see dos.ld). The
// header claims it as the part of the budget DOS may leave out, so the heap ends at
// __heap_end or at the end of the block DOS gave (PSP word 02h), whichever comes first.
extern "C" u8 __heap_start[], __heap_end[];

void HeapRegion(u8*& start, u8*& end) {
  u16 segment = DataSegment();
  u32 blockBytes = static_cast<u32>(static_cast<u16>(Psp::MemoryTop(segment) - segment)) * 16;
  u32 heapStart = reinterpret_cast<u32>(__heap_start);
  u32 heapEnd = reinterpret_cast<u32>(__heap_end);
  if (blockBytes < heapEnd) heapEnd = blockBytes < heapStart ? heapStart : blockBytes;
  start = __heap_start;
  end = reinterpret_cast<u8*>(heapEnd);
}

u16 LargestFreeBlock() {
  Regs r;
  InitRegs(r);
  r.ah = 0x48;  // allocate memory: asking for 1 MB fails and reports the largest block
  r.bx = 0xFFFF;
  IntCall(0x21, &r, &r);
  return r.bx;
}
