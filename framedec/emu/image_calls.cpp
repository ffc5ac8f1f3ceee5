/*
 * Turns calls on host buffers into far calls of an emulated 16-bit machine. Each public method
 * supplies a routine's place number and its last argument words; Pixels and Colours put the far
 * pointers in front of them, and PlaceChunk chooses the chunk's address. Input too large for a
 * segment is refused with an error before the machine runs. The machine lives on between calls, so
 * the allowed write range has to be set anew each time, and Load has to succeed before the first
 * call.
 */
#include "framedec/emu/image_calls.h"

#include <cstdio>

namespace framedec::emu {

std::vector<uint8_t> ReadFile(const char* path) {
  std::vector<uint8_t> bytes;
  if (FILE* f = std::fopen(path, "rb")) {
    uint8_t buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
      bytes.insert(bytes.end(), buffer, buffer + got);
    }
    std::fclose(f);
  }
  return bytes;
}

// Unmap also records the page, so the machine's snapshots step around it. PlaceChunk relies on
// this hole being there before the first call.
ImageCalls::ImageCalls(const Placement& placement) : placement_(placement) {
  machine_.Unmap(kGuardPage, Machine::kPage);
}

bool ImageCalls::Load(const char* exe_path, uint16_t segment, uint16_t offset,
                      std::string* error) {
  std::vector<uint8_t> exe = ReadFile(exe_path);
  if (exe.empty()) {
    *error = std::string("cannot read ") + exe_path;
    return false;
  }
  return machine_.LoadImage(exe, segment, offset, error);
}

bool ImageCalls::PlaceChunk(Bytes chunk, uint16_t* segment, uint16_t* offset,
                            CallOutcome* failure) {
  if (chunk.size > 0xFFF0) {
    failure->error = "chunk does not fit one segment";
    return false;
  }
  // The chunk's last byte is the one before the guard page; the offset takes the
  // hint's paragraphs and whatever low nibble that linear address needs.
  uint32_t linear = kGuardPage - static_cast<uint32_t>(chunk.size);
  // With the default hint, a chunk of 0xF000 bytes starts at 0x81000 and would run past its
  // segment from offset 0x1230. The loop goes down to 0x1000, where it just fits, and the segment
  // becomes 0x8000.
  uint32_t off = (placement_.chunk_offset_hint & 0xFFF0) | (linear & 0xF);
  while (off + chunk.size > 0x10000) off -= 0x10;
  *offset = static_cast<uint16_t>(off);
  *segment = static_cast<uint16_t>((linear - *offset) / 16);
  machine_.Write(linear, chunk.data, chunk.size);
  return true;
}

CallOutcome ImageCalls::Pixels(int place, Bytes chunk, Frame frame,
                               std::vector<uint16_t> tail) {
  CallOutcome outcome;
  // At the default frame offset of 3 the largest frame is 65533 bytes.
  if (placement_.frame_offset + frame.size > 0x10000) {
    outcome.error = "frame does not fit one segment";
    return outcome;
  }
  uint16_t segment, offset;
  if (!PlaceChunk(chunk, &segment, &offset, &outcome)) return outcome;
  uint32_t frame_linear = Linear(placement_.frame_segment, placement_.frame_offset);
  machine_.Write(frame_linear, frame.data, frame.size);
  machine_.AllowWrites(frame_linear, static_cast<uint32_t>(frame.size));
  // Words are pushed in this order, so segment before offset leaves the offset at the lower
  // address, as a far pointer lies in memory.
  std::vector<uint16_t> words = {segment, offset, placement_.frame_segment,
                                 placement_.frame_offset};
  words.insert(words.end(), tail.begin(), tail.end());
  outcome = machine_.Call(place, words);
  machine_.Read(frame_linear, frame.data, frame.size);
  return outcome;
}

// Leaves the allowed write range to its callers: LoadPalettePackets opens the palette buffer, the
// DAC calls allow nothing.
CallOutcome ImageCalls::Colours(int place, Bytes chunk, std::vector<uint16_t> tail) {
  CallOutcome outcome;
  uint16_t segment, offset;
  if (!PlaceChunk(chunk, &segment, &offset, &outcome)) return outcome;
  std::vector<uint16_t> words = {segment, offset};
  words.insert(words.end(), tail.begin(), tail.end());
  return machine_.Call(place, words);
}

CallOutcome ImageCalls::DecodeByteDelta(Bytes chunk, Frame frame, uint16_t stride) {
  return Pixels(1, chunk, frame, {stride});
}

CallOutcome ImageCalls::DecodeByteRun(Bytes chunk, Frame frame, uint16_t stride,
                                      uint16_t lines) {
  return Pixels(2, chunk, frame, {stride, lines});
}

CallOutcome ImageCalls::DecodeWordDelta(Bytes chunk, Frame frame, uint16_t stride) {
  return Pixels(3, chunk, frame, {stride});
}

// The palette is written first because the routine may change only some entries; the rest must
// survive the copy back.
CallOutcome ImageCalls::LoadPalettePackets(Bytes chunk, uint8_t* palette) {
  uint32_t linear = Linear(placement_.palette_segment, placement_.palette_offset);
  machine_.Write(linear, palette, kPaletteBytes);
  machine_.AllowWrites(linear, kPaletteBytes);
  CallOutcome outcome =
      Colours(4, chunk, {placement_.palette_segment, placement_.palette_offset});
  machine_.Read(linear, palette, kPaletteBytes);
  return outcome;
}

// The DAC routines write no memory at all.
CallOutcome ImageCalls::SetPalettePackets64(Bytes chunk) {
  machine_.AllowWrites(0, 0);
  return Colours(5, chunk, {});
}

CallOutcome ImageCalls::SetPalettePackets256(Bytes chunk) {
  machine_.AllowWrites(0, 0);
  return Colours(6, chunk, {});
}

CallOutcome ImageCalls::SetColourRange64(Bytes colours, uint16_t first, uint16_t count) {
  machine_.AllowWrites(0, 0);
  return Colours(7, colours, {first, count});
}

CallOutcome ImageCalls::SetColourRange256(Bytes colours, uint16_t first, uint16_t count) {
  machine_.AllowWrites(0, 0);
  return Colours(8, colours, {first, count});
}

// No chunk is placed here, so the level is the only word pushed.
CallOutcome ImageCalls::SetColourZeroGrey(uint16_t level) {
  machine_.AllowWrites(0, 0);
  return machine_.Call(9, {level});
}

}  // namespace framedec::emu
