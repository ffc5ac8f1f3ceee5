// File offsets on DOS: the 32 bits of the file pointer that INT 21h moves in CX:DX.
// The build puts this directory on the include path of DOS code.
#pragma once

#include "platform/types.h"

typedef u32 FileOffset;
static_assert(sizeof(FileOffset) == 4, "DOS moves its file pointer in 32 bits");
