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

extern "C" void ScreenBlit(const ScreenBlitBlock* block);
extern "C" void ClearScreenSegment();
