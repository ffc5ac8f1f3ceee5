// Finding one byte value in a buffer: the machine's fastest plain scan (REPNE SCASB on
// DOS, memchr elsewhere). Returns the index of the first match, or count for none.
#pragma once

#include "platform/types.h"

u16 FindByte(const u8* data, u16 count, u8 value);
