// A DOS caller's way into the frame decoder image (gcc's 16-bit code knows no far
// pointers): a far call as a Pascal caller makes it, with what the routine left behind
// for checks. farcall.asm implements it; block copies between segments are the run
// time's (platform/dos/farblocks.h).
#pragma once

#include <stddef.h>

#include "platform/types.h"

struct FarCallBlock {
  u16 offset, segment;  // the routine
  u16 count;            // argument words, 0 to 6
  u16 words[6];         // in push order
  u16 flags;            // loaded before the call
  u16 spDelta, dsAfter, bpAfter, flagsAfter;
};
static_assert(offsetof(FarCallBlock, count) == 4 && offsetof(FarCallBlock, words) == 6 &&
                  offsetof(FarCallBlock, flags) == 18 && offsetof(FarCallBlock, spDelta) == 20 &&
                  offsetof(FarCallBlock, flagsAfter) == 26,
              "farcall.asm relies on this layout");

// BP during a FarCall, to see whether the routine gives it back.
constexpr u16 kFarCallBp = 0x5A3C;
constexpr u16 kInterruptFlag = 0x0200;
constexpr u16 kDirectionFlag = 0x0400;

extern "C" void FarCall(FarCallBlock* block);
