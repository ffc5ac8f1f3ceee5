// The byte scan of the patcher's copy loop, in the one instruction the processor has
// for it. ES is DS in compiled code, so SCASB reads the buffer that data points into.
#include "platform/memscan.h"

u16 FindByte(const u8* data, u16 count, u8 value) {
  if (count == 0) return 0;
  u32 left = count;
  const u8* p = data;
  asm volatile("repne scasb"
               : "+D"(p), "+c"(left)
               : "a"(value)
               : "cc", "memory");
  // DI stops one past the first match, or one past the end when there is none (and
  // then the last byte is not the value).
  return p[-1] == value ? static_cast<u16>(p - 1 - data) : count;
}
