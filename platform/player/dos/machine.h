// The player's retrace wait, far fill and scatter, break handler and fine clock
// (machine.asm).
#pragma once

#include <stddef.h>

#include "platform/types.h"

struct FarFillBlock {
  u16 offset, segment, count;
  u8 value;
};
static_assert(offsetof(FarFillBlock, count) == 4 && offsetof(FarFillBlock, value) == 6,
              "machine.asm relies on this layout");

struct FarScatterBlock {
  u16 segment, offsets, values, count;  // offsets: dwords, values: bytes, both DS-relative
};

extern "C" void WaitRetrace();
extern "C" void FarFill(const FarFillBlock* fill);
extern "C" void FarScatter(const FarScatterBlock* scatter);
// The handler of INT 1Bh and INT 23h: sets BreakSeen to 1 and returns.
extern "C" void BreakHandler();
extern "C" volatile u8 BreakSeen;
// Timer-chip counts, 1193182 a second, modulo 2^32; channel 0 must run in mode 2.
extern "C" u32 PitClock();
constexpr u32 kPitHz = 1193182;
