// The nine routines of the image called on host buffers, for tests, tools and benchmarks
// that compare the image with the twin: each call copies the chunk and the frame into
// the machine, makes the far call and copies the frame or palette back.
//
// The chunk is placed so that its last byte lies just before an unmapped page, so any
// read past its end stops the call with an emulator error. Only the frame (or palette
// buffer) may change in memory; any other byte written shows in `stray_write`.
#pragma once

#include "framedec/emu/machine.h"
#include "framedec/framedec.h"

namespace framedec::emu {

struct Placement {
  uint16_t chunk_offset_hint = 0x1230;  // paragraphs of the chunk's offset
  uint16_t frame_segment = 0x3001;
  uint16_t frame_offset = 0x0003;       // the frame must fit behind it in its segment
  uint16_t palette_segment = 0x5003;
  uint16_t palette_offset = 0x0101;
};

class ImageCalls {
 public:
  // Loads the image at segment:offset; false (with `error`) when it cannot be read.
  ImageCalls(const Placement& placement = Placement());
  bool Load(const char* exe_path, uint16_t segment, uint16_t offset, std::string* error);
  Machine& machine() { return machine_; }

  CallOutcome DecodeByteDelta(Bytes chunk, Frame frame, uint16_t stride);
  CallOutcome DecodeByteRun(Bytes chunk, Frame frame, uint16_t stride, uint16_t lines);
  CallOutcome DecodeWordDelta(Bytes chunk, Frame frame, uint16_t stride);
  CallOutcome LoadPalettePackets(Bytes chunk, uint8_t* palette);
  CallOutcome SetPalettePackets64(Bytes chunk);
  CallOutcome SetPalettePackets256(Bytes chunk);
  CallOutcome SetColourRange64(Bytes colours, uint16_t first, uint16_t count);
  CallOutcome SetColourRange256(Bytes colours, uint16_t first, uint16_t count);
  CallOutcome SetColourZeroGrey(uint16_t level);

  static constexpr uint32_t kGuardPage = 0x90000;  // unmapped; chunks end right before it

 private:
  // Copies the chunk in front of the guard page; returns its far pointer as two words.
  bool PlaceChunk(Bytes chunk, uint16_t* segment, uint16_t* offset, CallOutcome* failure);
  CallOutcome Pixels(int place, Bytes chunk, Frame frame, std::vector<uint16_t> tail);
  CallOutcome Colours(int place, Bytes chunk, std::vector<uint16_t> tail);

  Placement placement_;
  Machine machine_;
};

// Reads a whole file; empty when it cannot.
std::vector<uint8_t> ReadFile(const char* path);

}  // namespace framedec::emu
