// Interrupt vectors, read and set through DOS (functions 35h and 25h). A vector is a far
// pointer: segment in the high word, offset in the low word.
#pragma once

#include "platform/types.h"

u32 GetIntVec(u8 number);
void SetIntVec(u8 number, u32 vector);

// A far pointer to code or data of our own segment.
u32 OwnFarPointer(const void* p);
