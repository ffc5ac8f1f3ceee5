#include "framedec/emu/image_calls.h"

#include "platform/host/whole_file.h"

namespace FrameDecoder::Emu {

ImageCalls::ImageCalls(const Placement& placement) : placement_(placement) {
  machine_.Unmap(kGuardPage, Machine::kPage);
}

bool ImageCalls::Load(const char* exePath, u16 segment, u16 offset,
                      std::string* error) {
  std::vector<u8> exe;
  std::string reason;
  if (!ReadWholeFile(exePath, &exe, &reason)) {
    *error = std::string("cannot read ") + exePath + ": " + reason;
    return false;
  }
  return machine_.LoadImage(exe, segment, offset, error);
}

bool ImageCalls::PlaceChunk(Bytes chunk, u16* segment, u16* offset,
                            CallOutcome* failure) {
  if (chunk.size > 0xFFF0) {
    failure->error = "chunk does not fit one segment";
    return false;
  }
  // The chunk's last byte is the one before the guard page; the offset takes the
  // hint's paragraphs and whatever low nibble that linear address needs.
  u32 linear = kGuardPage - static_cast<u32>(chunk.size);
  // A 100-byte chunk starts at 0x8FF9C, so the default hint gives offset 0x123C and segment
  // 0x8ED6. The loop lowers the offset in steps of 16, which keeps the low nibble and so leaves
  // the division for the segment exact.
  u32 off = (placement_.chunkOffsetHint & 0xFFF0) | (linear & 0xF);
  while (off + chunk.size > 0x10000) off -= 0x10;
  *offset = static_cast<u16>(off);
  *segment = static_cast<u16>((linear - *offset) / 16);
  machine_.Write(linear, chunk.data, chunk.size);
  return true;
}

// The frame's contents go in before the call, so pixels the routine leaves alone keep their
// values, and they are read back even after a failed call. All of this must precede Machine::Call,
// which compares memory before and after the run.
CallOutcome ImageCalls::Pixels(int place, Bytes chunk, Frame frame,
                               std::vector<u16> tail) {
  CallOutcome outcome;
  if (placement_.frameOffset + frame.size > 0x10000) {
    outcome.error = "frame does not fit one segment";
    return outcome;
  }
  u16 segment, offset;
  if (!PlaceChunk(chunk, &segment, &offset, &outcome)) return outcome;
  u32 frameLinear = Linear(placement_.frameSegment, placement_.frameOffset);
  machine_.Write(frameLinear, frame.data, frame.size);
  machine_.AllowWrites(frameLinear, static_cast<u32>(frame.size));
  std::vector<u16> words = {segment, offset, placement_.frameSegment,
                                 placement_.frameOffset};
  words.insert(words.end(), tail.begin(), tail.end());
  outcome = machine_.Call(place, words);
  machine_.Read(frameLinear, frame.data, frame.size);
  return outcome;
}

CallOutcome ImageCalls::Colours(int place, Bytes chunk, std::vector<u16> tail) {
  CallOutcome outcome;
  u16 segment, offset;
  if (!PlaceChunk(chunk, &segment, &offset, &outcome)) return outcome;
  std::vector<u16> words = {segment, offset};
  words.insert(words.end(), tail.begin(), tail.end());
  return machine_.Call(place, words);
}

CallOutcome ImageCalls::DecodeByteDelta(Bytes chunk, Frame frame, u16 stride) {
  return Pixels(1, chunk, frame, {stride});
}

CallOutcome ImageCalls::DecodeByteRun(Bytes chunk, Frame frame, u16 stride,
                                      u16 lines) {
  return Pixels(2, chunk, frame, {stride, lines});
}

CallOutcome ImageCalls::DecodeWordDelta(Bytes chunk, Frame frame, u16 stride) {
  return Pixels(3, chunk, frame, {stride});
}

// The palette is both input and output: entries the routine does not touch come back as they went
// in.
CallOutcome ImageCalls::LoadPalettePackets(Bytes chunk, u8* palette) {
  u32 linear = Linear(placement_.paletteSegment, placement_.paletteOffset);
  machine_.Write(linear, palette, kPaletteBytes);
  machine_.AllowWrites(linear, kPaletteBytes);
  CallOutcome outcome =
      Colours(4, chunk, {placement_.paletteSegment, placement_.paletteOffset});
  machine_.Read(linear, palette, kPaletteBytes);
  return outcome;
}

// The DAC routines write no memory at all.
CallOutcome ImageCalls::SetPalettePackets64(Bytes chunk) {
  // Machine::Call does not reset the allowed range, so the empty one here replaces whatever an
  // earlier frame or palette call left.
  machine_.AllowWrites(0, 0);
  return Colours(5, chunk, {});
}

CallOutcome ImageCalls::SetPalettePackets256(Bytes chunk) {
  machine_.AllowWrites(0, 0);
  return Colours(6, chunk, {});
}

CallOutcome ImageCalls::SetColourRange64(Bytes colours, u16 first, u16 count) {
  machine_.AllowWrites(0, 0);
  return Colours(7, colours, {first, count});
}

CallOutcome ImageCalls::SetColourRange256(Bytes colours, u16 first, u16 count) {
  machine_.AllowWrites(0, 0);
  return Colours(8, colours, {first, count});
}

CallOutcome ImageCalls::SetColourZeroGrey(u16 level) {
  machine_.AllowWrites(0, 0);
  return machine_.Call(9, {level});
}

}  // namespace FrameDecoder::Emu
