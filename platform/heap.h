// The program's heap: one fixed region (on DOS the heap budget, or what of it the block
// DOS gave holds), handed out from the bottom up. Blocks go back in the reverse order
// of taking, which is how its users (the graphics work buffer) use it.
#pragma once

#include "platform/types.h"

// A block of size bytes, or nullptr when the rest of the region is smaller.
void* GetMem(u16 size);

// Gives back the most recently taken block; any other block stays taken.
void FreeMem(void* block, u16 size);

// Bytes still free.
u16 MaxAvail();

// The region, supplied by each platform.
void HeapRegion(u8*& start, u8*& end);
