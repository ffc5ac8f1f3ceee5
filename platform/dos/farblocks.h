// Memory beyond the program's own segment, for the programs that take it: blocks of
// DOS memory, reads from a file straight into one, and block copies between any two
// segments (gcc's 16-bit code knows no far pointers). farblocks.cc and farcopy.asm.
#pragma once

#include <stddef.h>

#include "platform/files.h"
#include "platform/types.h"

namespace DosMemory {

// A block of `paragraphs` x 16 bytes from DOS (function 48h); its segment, or 0 when
// DOS has no block that large.
u16 Allocate(u16 paragraphs);

// Reads up to `count` bytes of `file` to segment:offset (DOS takes the buffer in
// DS:DX); the bytes read, 0 after an error, whose code IOResult then gives.
u16 ReadFar(File& file, u16 segment, u16 offset, u16 count);

}  // namespace DosMemory

struct FarCopyBlock {
  u16 targetOffset, targetSegment, sourceOffset, sourceSegment, count;
};
static_assert(offsetof(FarCopyBlock, count) == 8, "farcopy.asm relies on this layout");

// Copies forward, so a move down within one segment stays right.
extern "C" void CopyFar(const FarCopyBlock* block);

inline void CopyFar(u16 toSegment, u16 toOffset, u16 fromSegment, u16 fromOffset, u16 count) {
  FarCopyBlock b{toOffset, toSegment, fromOffset, fromSegment, count};
  CopyFar(&b);
}
