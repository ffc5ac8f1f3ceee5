// A DOS caller's two ways out of its own segment (gcc's 16-bit code knows no far
// pointers): a far call into the frame decoder image as a Pascal caller makes it, with
// what the routine left behind for checks, and a block copy between any two segments.
// farcall.asm implements both.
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

struct FarCopyBlock {
  u16 targetOffset, targetSegment, sourceOffset, sourceSegment, count;
};
static_assert(offsetof(FarCopyBlock, count) == 8, "farcall.asm relies on this layout");

// BP during a FarCall, to see whether the routine gives it back.
constexpr u16 kFarCallBp = 0x5A3C;
constexpr u16 kInterruptFlag = 0x0200;
constexpr u16 kDirectionFlag = 0x0400;

extern "C" void FarCall(FarCallBlock* block);
extern "C" void CopyFar(const FarCopyBlock* block);

inline void CopyFar(u16 toSegment, u16 toOffset, u16 fromSegment, u16 fromOffset, u16 count) {
  FarCopyBlock b{toOffset, toSegment, fromOffset, fromSegment, count};
  CopyFar(&b);
}
