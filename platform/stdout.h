// Bytes to standard output: each platform's one primitive beneath Write and WriteLn.
#pragma once

#include "platform/types.h"

void WriteStdout(const char* data, u16 count);
