// The command tail as DOS hands it to a program: a length byte, the text, CR.
#pragma once

#include "platform/shortstr.h"
#include "platform/types.h"

constexpr int kMaxTailText = 126;  // the tail fills the PSP from 80h to FFh

// Fills out (kMaxTailText + 2 bytes) from text, cut at kMaxTailText characters.
void BuildCommandTail(const ShortString& text, u8* out);
