// The player's routines on the host: see routines_twin.h.
#include "framedec/player/routines_twin.h"

#include <cstdio>

#include "framedec/framedec.h"
#include "platform/player/host/player_twin.h"

namespace {

struct State {
  PlayerRoutines::LoadStatus load = PlayerRoutines::LoadStatus::kLoaded;
  const char* loadText = "";
  u32 callCounts = 0, calls = 0, faults = 0;
  std::string firstFault;
  framedec::HostDac dac;
};

State* state = new State;

framedec::Bytes Span(u16 segment, u16 offset) {
  return framedec::Bytes{PlayerTwin::At(segment, offset), PlayerTwin::Room(segment, offset)};
}

void Note(const char* routine, u16 segment, u16 offset, framedec::Status status) {
  ++state->calls;
  PlayerTwin::Advance(state->callCounts);
  if (status == framedec::Status::kOk) return;
  if (state->faults++ == 0) {
    char text[96];
    std::snprintf(text, sizeof text, "%s at %04X:%04X: %s", routine, segment, offset,
                  framedec::StatusText(status));
    state->firstFault = text;
  }
}

}  // namespace

namespace RoutinesTwin {

void Reset() {
  delete state;
  state = new State;
}
void FailLoad(PlayerRoutines::LoadStatus status, const char* text) {
  state->load = status;
  state->loadText = text;
}
void SetCallCounts(u32 counts) { state->callCounts = counts; }
u32 Calls() { return state->calls; }
u32 Faults() { return state->faults; }
const std::string& FirstFault() { return state->firstFault; }
const framedec::HostDac& Dac() { return state->dac; }

}  // namespace RoutinesTwin

namespace PlayerRoutines {

LoadStatus Load(const ShortString&, ShortString* error) {
  if (state->load != LoadStatus::kLoaded) *error = state->loadText;
  return state->load;
}

void Decode(Pixels routine, u16 chunkSegment, u16 chunkOffset, u16 frameSegment,
            u16 frameOffset, u16 stride, u16 lines) {
  framedec::Bytes chunk = Span(chunkSegment, chunkOffset);
  framedec::Bytes target = Span(frameSegment, frameOffset);
  framedec::Frame frame{PlayerTwin::At(frameSegment, frameOffset), target.size};
  framedec::Status status = framedec::Status::kOutsideTarget;
  const char* name = "";
  if (chunk.size && frame.size) {
    switch (routine) {
      case Pixels::kByteRun:
        name = "DecodeByteRun";
        status = framedec::DecodeByteRun(chunk, frame, stride, lines).status;
        break;
      case Pixels::kByteDelta:
        name = "DecodeByteDelta";
        status = framedec::DecodeByteDelta(chunk, frame, stride).status;
        break;
      case Pixels::kWordDelta:
        name = "DecodeWordDelta";
        status = framedec::DecodeWordDelta(chunk, frame, stride).status;
        break;
    }
  }
  Note(name, frameSegment, frameOffset, status);
}

void SendPalette(bool scale64, u16 segment, u16 offset) {
  framedec::Bytes chunk = Span(segment, offset);
  framedec::Status status =
      !chunk.size ? framedec::Status::kChunkTooShort
      : scale64   ? framedec::SetPalettePackets64(chunk, state->dac).status
                  : framedec::SetPalettePackets256(chunk, state->dac).status;
  Note(scale64 ? "SetPalettePackets64" : "SetPalettePackets256", segment, offset, status);
}

}  // namespace PlayerRoutines
