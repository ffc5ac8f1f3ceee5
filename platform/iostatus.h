// The status of the last file operation, which each platform's file operations set and
// IOResult hands out (and clears).
#pragma once

#include "platform/types.h"

extern u16 IoStatus;
