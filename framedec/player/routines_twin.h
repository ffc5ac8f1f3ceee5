// The routines on the host (routines_twin.cc): the frame decoder's twin over the player
// twin's memory (platform/player/host/player_twin.h), each chunk and frame span ending
// where its block or its segment ends; a call the twin stops counts as a fault.
#pragma once

#include <string>

#include "framedec/host_dac.h"
#include "framedec/player/routines.h"

namespace RoutinesTwin {

// Loads succeed, no faults, a fresh DAC, calls take no time.
void Reset();
// The next loads end with `status` (and the loader's text).
void FailLoad(PlayerRoutines::LoadStatus status, const char* text);
// Every routine call moves the player twin's clock on by `counts`.
void SetCallCounts(u32 counts);

u32 Calls();
// Calls the twin stopped (a field past the chunk's span, a write past the frame's): the
// first one described.
u32 Faults();
const std::string& FirstFault();

const FrameDecoder::HostDac& Dac();

}  // namespace RoutinesTwin
