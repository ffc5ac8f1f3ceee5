// The frame decoder's routines as the player calls them, each with its chunk data and
// its frame at segment:offset in the player's blocks (platform/player/device.h). On DOS
// they are FRAMEDEC.EXE's, loaded from disk and called far; on the host the twin's
// (framedec/framedec.h) over the player twin's memory (routines_twin.cc).
#pragma once

#include "platform/shortstr.h"
#include "platform/types.h"

namespace PlayerRoutines {

enum class LoadStatus : u8 { kLoaded, kNoMemory, kFailed };

// Loads the routines from the image at `path`; the reason in `error` when it fails.
LoadStatus Load(const ShortString& path, const char** error);

enum class Pixels : u8 { kByteRun, kByteDelta, kWordDelta };

// Decodes the pixel chunk data at chunk segment:offset into the frame (or band) at
// frame segment:offset, lines `stride` bytes apart; `lines` is BYTE_RUN's line count.
void Decode(Pixels routine, u16 chunkSegment, u16 chunkOffset, u16 frameSegment,
            u16 frameOffset, u16 stride, u16 lines);

// Sends the palette packets at segment:offset to the DAC, components of 6 bits
// (COLOR_64) or of 8 bits (COLOR_256).
void SendPalette(bool scale64, u16 segment, u16 offset);

}  // namespace PlayerRoutines
