#include "tools/flicdec/image_decoder.h"

#include <cstdio>
#include <vector>

namespace flicdec {
namespace {

using FrameDecoder::Emu::CallOutcome;
using FrameDecoder::Emu::Linear;

std::string Hex(u32 value) {
  char text[16];
  std::snprintf(text, sizeof text, "%Xh", value);
  return text;
}

}  // namespace

ImageDecoder::ImageDecoder() : calls_(placement_) {}

bool ImageDecoder::Load(const char* exePath, std::string* error) {
  return calls_.Load(exePath, 0x1000, 0x0000, error);
}

// The pixel routines write where the chunk says, positions taken modulo 65536 within
// the frame's segment, so a stray packet lands in that segment around the frame. The
// machine sees a write only as a changed byte: the rest of the segment is filled with
// `around` before the call, so that only a stray byte of that very value goes unseen.
CallOutcome ImageDecoder::CallPixels(const Chunk& chunk, FrameDecoder::Frame frame, u16 width,
                                     u16 height, u8 around) {
  u32 segment = Linear(placement_.frameSegment, 0);
  u32 end = placement_.frameOffset + static_cast<u32>(frame.size);
  if (end <= 0x10000) {  // else the call refuses the frame
    FrameDecoder::Emu::Machine& machine = calls_.Cpu();
    machine.Fill(segment, around, placement_.frameOffset);
    machine.Fill(segment + end, around, 0x10000 - end);
  }
  FrameDecoder::Bytes data = ChunkData(chunk);
  switch (chunk.kind) {
    case kByteRun: return calls_.DecodeByteRun(data, frame, width, height);
    case kByteDelta: return calls_.DecodeByteDelta(data, frame, width);
    default: return calls_.DecodeWordDelta(data, frame, width);
  }
}

bool ImageDecoder::Pixels(const Chunk& chunk, FrameDecoder::Frame frame, u16 width, u16 height,
                          std::string* error) {
  // A call that changed nothing around the frame runs once more over the inverse
  // pattern: a stray byte equal to the first pattern differs from the second.
  std::vector<u8> first(frame.data, frame.data + frame.size);
  CallOutcome out = CallPixels(chunk, {first.data(), first.size()}, width, height, 0x00);
  if (out.returned && out.strayWrite == CallOutcome::kNoStrayWrite) {
    out = CallPixels(chunk, frame, width, height, 0xFF);
  }
  instructions += out.instructions;
  repInstructions += out.repInstructions;
  repIterations += out.repIterations;
  return Check(out, error);
}

bool ImageDecoder::Palette(const Chunk& chunk, FrameDecoder::HostDac& dac, std::string* error) {
  CallOutcome out = chunk.kind == kColour64 ? calls_.SetPalettePackets64(ChunkData(chunk))
                                            : calls_.SetPalettePackets256(ChunkData(chunk));
  for (const FrameDecoder::PortWrite& w : out.ports) dac.Port(w.port, w.value);
  return Check(out, error);
}

bool ImageDecoder::Check(const CallOutcome& outcome, std::string* error) {
  if (!outcome.returned) {
    *error = "routine image stopped: " + outcome.error;
    return false;
  }
  if (outcome.strayWrite == CallOutcome::kNoStrayWrite) return true;
  u32 segment = Linear(placement_.frameSegment, 0);
  u32 at = outcome.strayWrite;
  if (at >= segment && at - segment < 0x10000) {
    *error = std::string(FrameDecoder::StatusText(FrameDecoder::Status::kOutsideTarget)) +
             " (frame segment offset " + Hex(at - segment) + ")";
  } else {
    *error = "routine image wrote outside the frame, at linear address " + Hex(at);
  }
  return false;
}

}  // namespace flicdec
