// What a DOS player needs to load the frame decoder image at run time: FRAMEDEC.EXE's
// code image read into a block of DOS memory of its own (platform/dos/farblocks.h).
// The routines' offsets then come from FRAMEDEC.H; farcall.h calls them.
#pragma once

#include "platform/files.h"
#include "platform/shortstr.h"
#include "platform/types.h"

namespace FrameDecoderImage {

enum class LoadStatus : u8 {
  kLoaded,
  kCannotOpen,   // no such file, or DOS refused it
  kNotAnImage,   // no MZ file of the image's header size, or too short for the table
  kNoMemory,     // DOS has no block for it
};

// The block of the loaded code image: the routine at entry offset E (FRAMEDEC.H's
// <Name>_ENTRY) is at segment:(offset + E).
struct Loaded {
  u16 segment = 0;
  u16 offset = 0;
  u16 bytes = 0;  // the code image's length
};

// Reads the code image behind FRAMEDEC.EXE's MZ header into a new block, at `offset`
// within it (any offset: the image needs no fix-ups).
LoadStatus Load(const ShortString& path, u16 offset, Loaded* image);

// A short English text for messages.
const char* LoadStatusText(LoadStatus status);

}  // namespace FrameDecoderImage
