/*
 * Bump allocator between two pointers: taking moves top up, and freeing moves it back only when
 * the block ends exactly there.
 */
#include "platform/heap.h"

namespace {

u8* top;
u8* limit;

void Init() {
  if (top) return;
  HeapRegion(top, limit);
}

}  // namespace

void* GetMem(u16 size) {
  Init();
  if (size > limit - top) return nullptr;
  void* block = top;
  top += size;
  return block;
}

void FreeMem(void* block, u16 size) {
  Init();
  if (static_cast<u8*>(block) + size == top) top = static_cast<u8*>(block);
}

u16 MaxAvail() {
  Init();
  return static_cast<u16>(limit - top);
}
