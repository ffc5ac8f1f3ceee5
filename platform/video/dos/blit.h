// The copies of the video layer on DOS (blit.asm).
#pragma once

#include <stddef.h>

#include "platform/types.h"

struct ScreenBlitBlock {
  u16 sourceOffset, sourceSegment;
  u16 sourceStride, step, count, lines;
  u16 target, targetStride;
};
static_assert(offsetof(ScreenBlitBlock, sourceStride) == 4 &&
                  offsetof(ScreenBlitBlock, targetStride) == 14,
              "blit.asm relies on this layout");

// Lines of pixels in order into hidden video memory, chained: a line's first pixel at
// address scratch + plane, the next line `span` bytes on.
struct ScratchFillBlock {
  u16 sourceOffset, sourceSegment;
  u16 sourceStride, count, lines;
  u16 plane, scratch, span;
};
static_assert(offsetof(ScratchFillBlock, sourceStride) == 4 &&
                  offsetof(ScratchFillBlock, span) == 14,
              "blit.asm relies on this layout");

// Groups of four pixels moved through the latches, read four bytes apart.
struct LatchCopyBlock {
  u16 source, sourceStride, groups, lines;
  u16 target, targetStride;
  u8 planeMask;
};
static_assert(offsetof(LatchCopyBlock, target) == 8 && offsetof(LatchCopyBlock, planeMask) == 12,
              "blit.asm relies on this layout");

extern "C" void ScreenBlit(const ScreenBlitBlock* block);
extern "C" void FillScratch(const ScratchFillBlock* block);
extern "C" void LatchCopy(const LatchCopyBlock* block);
extern "C" void ClearScreenSegment();
