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
  FrameDecoder::HostDac dac;
};

State* state = new State;

FrameDecoder::Bytes Span(u16 segment, u16 offset) {
  return FrameDecoder::Bytes{PlayerTwin::At(segment, offset), PlayerTwin::Room(segment, offset)};
}

void Note(const char* routine, u16 segment, u16 offset, FrameDecoder::Status status) {
  ++state->calls;
  PlayerTwin::Advance(state->callCounts);
  if (status == FrameDecoder::Status::kOk) return;
  if (state->faults++ == 0) {
    char text[96];
    std::snprintf(text, sizeof text, "%s at %04X:%04X: %s", routine, segment, offset,
                  FrameDecoder::StatusText(status));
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
const FrameDecoder::HostDac& Dac() { return state->dac; }

}  // namespace RoutinesTwin

namespace PlayerRoutines {

LoadStatus Load(const ShortString&, const char** error) {
  if (state->load != LoadStatus::kLoaded) *error = state->loadText;
  return state->load;
}

void Decode(Pixels routine, u16 chunkSegment, u16 chunkOffset, u16 frameSegment,
            u16 frameOffset, u16 stride, u16 lines) {
  FrameDecoder::Bytes chunk = Span(chunkSegment, chunkOffset);
  FrameDecoder::Bytes target = Span(frameSegment, frameOffset);
  FrameDecoder::Frame frame{PlayerTwin::At(frameSegment, frameOffset), target.size};
  FrameDecoder::Status status = FrameDecoder::Status::kOutsideTarget;
  const char* name = "";
  if (chunk.size && frame.size) {
    switch (routine) {
      case Pixels::kByteRun:
        name = "DecodeByteRun";
        status = FrameDecoder::DecodeByteRun(chunk, frame, stride, lines).status;
        break;
      case Pixels::kByteDelta:
        name = "DecodeByteDelta";
        status = FrameDecoder::DecodeByteDelta(chunk, frame, stride).status;
        break;
      case Pixels::kWordDelta:
        name = "DecodeWordDelta";
        status = FrameDecoder::DecodeWordDelta(chunk, frame, stride).status;
        break;
    }
  }
  Note(name, frameSegment, frameOffset, status);
}

void SendPalette(bool scale64, u16 segment, u16 offset) {
  FrameDecoder::Bytes chunk = Span(segment, offset);
  FrameDecoder::Status status =
      !chunk.size ? FrameDecoder::Status::kChunkTooShort
      : scale64   ? FrameDecoder::SetPalettePackets64(chunk, state->dac).status
                  : FrameDecoder::SetPalettePackets256(chunk, state->dac).status;
  Note(scale64 ? "SetPalettePackets64" : "SetPalettePackets256", segment, offset, status);
}

}  // namespace PlayerRoutines
