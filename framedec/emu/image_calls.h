// The nine routines of the image called on host buffers, for tests, tools and benchmarks
// that compare the image with the twin: each call copies the chunk and the frame into
// the machine, makes the far call and copies the frame or palette back.
//
// The chunk is placed so that its last byte lies just before an unmapped page, so any
// read past its end stops the call with an emulator error. Only the frame (or palette
// buffer) may change in memory; any other byte written shows in `strayWrite`.
#pragma once

#include "framedec/emu/machine.h"
#include "framedec/framedec.h"

namespace FrameDecoder::Emu {

struct Placement {
  u16 chunkOffsetHint = 0x1230;  // paragraphs of the chunk's offset
  u16 frameSegment = 0x3001;
  u16 frameOffset = 0x0003;      // the frame must fit behind it in its segment
  u16 paletteSegment = 0x5003;
  u16 paletteOffset = 0x0101;
};

class ImageCalls {
 public:
  // Loads the image at segment:offset; false (with `error`) when it cannot be read.
  ImageCalls(const Placement& placement = Placement());
  bool Load(const char* exePath, u16 segment, u16 offset, std::string* error);
  Machine& Cpu() { return machine_; }

  CallOutcome DecodeByteDelta(Bytes chunk, Frame frame, u16 stride);
  CallOutcome DecodeByteRun(Bytes chunk, Frame frame, u16 stride, u16 lines);
  CallOutcome DecodeWordDelta(Bytes chunk, Frame frame, u16 stride);
  CallOutcome LoadPalettePackets(Bytes chunk, u8* palette);
  CallOutcome SetPalettePackets64(Bytes chunk);
  CallOutcome SetPalettePackets256(Bytes chunk);
  CallOutcome SetColourRange64(Bytes colours, u16 first, u16 count);
  CallOutcome SetColourRange256(Bytes colours, u16 first, u16 count);
  CallOutcome SetColourZeroGrey(u16 level);

  static constexpr u32 kGuardPage = 0x90000;  // unmapped; chunks end right before it

 private:
  // Copies the chunk in front of the guard page; returns its far pointer as two words.
  bool PlaceChunk(Bytes chunk, u16* segment, u16* offset, CallOutcome* failure);
  CallOutcome Pixels(int place, Bytes chunk, Frame frame, std::vector<u16> tail);
  CallOutcome Colours(int place, Bytes chunk, std::vector<u16> tail);

  Placement placement_;
  Machine machine_;
};

}  // namespace FrameDecoder::Emu
