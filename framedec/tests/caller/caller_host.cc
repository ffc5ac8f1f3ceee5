// The caller's device on the host: arrays for the buffers, the twin for the routines,
// the DAC model for the colour registers.

#include "framedec/framedec.h"
#include "framedec/host_dac.h"
#include "framedec/tests/caller/caller_device.h"

namespace CallerDevice {
namespace {

u8 Chunks[kChunkBufferBytes];
u8 Pixels[kFrameBytesMax];
u8 Palette[kPaletteBytes];
FrameDecoder::HostDac Dac;

FrameDecoder::Bytes ChunkAt(u16 pos) {
  return FrameDecoder::Bytes{Chunks + pos, static_cast<size_t>(kChunkBufferBytes - pos)};
}
FrameDecoder::Frame WholeFrame() { return FrameDecoder::Frame{Pixels, sizeof Pixels}; }
FrameDecoder::Bytes PaletteFrom(u16 entry) {
  return FrameDecoder::Bytes{Palette + 3 * entry, static_cast<size_t>(kPaletteBytes - 3 * entry)};
}

// A chunk the twin refuses counts as a fault of the call at that place.
void Note(u16 place, bool ok) {
  if (!ok) ConventionFault(place);
}
void Note(u16 place, FrameDecoder::Result r) { Note(place, r.status == FrameDecoder::Status::kOk); }
void Note(u16 place, FrameDecoder::Status s) { Note(place, s == FrameDecoder::Status::kOk); }

}  // namespace

// The twin is linked in, so there is nothing to load and the error string stays untouched.
bool Open(const ShortString&, ShortString*) { return true; }

u16 ReadChunks(File& file, u16 count) { return BlockRead(file, Chunks, count); }
u8 ChunkByte(u16 pos) { return Chunks[pos]; }
void ReadChunkBytes(u16 pos, u8* out, u16 count) { __builtin_memcpy(out, Chunks + pos, count); }
void WriteChunkByte(u16 pos, u8 value) { Chunks[pos] = value; }
void WriteFrameByte(u16 pos, u8 value) { Pixels[pos] = value; }

void ReadFrame(u16 pos, u8* out, u16 count) { __builtin_memcpy(out, Pixels + pos, count); }
void ReadPalette(u8* out) { __builtin_memcpy(out, Palette, kPaletteBytes); }
void ReadDac(u8* out) {
  // Entries are packed without gaps: entry 255 fills bytes 765 to 767 of out.
  for (int i = 0; i < 256; ++i) __builtin_memcpy(out + 3 * i, Dac.Entry(static_cast<u8>(i)), 3);
}

void ClearFrame(u16 size) { __builtin_memset(Pixels, 0, size); }
void CopyFrame(u16 chunkPos, u16 size) { __builtin_memcpy(Pixels, Chunks + chunkPos, size); }

void DecodeByteDelta(u16 chunkPos, u16 stride) {
  Note(1, FrameDecoder::DecodeByteDelta(ChunkAt(chunkPos), WholeFrame(), stride));
}
void DecodeByteRun(u16 chunkPos, u16 stride, u16 lines) {
  Note(2, FrameDecoder::DecodeByteRun(ChunkAt(chunkPos), WholeFrame(), stride, lines));
}
void DecodeWordDelta(u16 chunkPos, u16 stride) {
  Note(3, FrameDecoder::DecodeWordDelta(ChunkAt(chunkPos), WholeFrame(), stride));
}
void LoadPalettePackets(u16 chunkPos) {
  Note(4, FrameDecoder::LoadPalettePackets(ChunkAt(chunkPos), Palette));
}
void SetPalettePackets64(u16 chunkPos) {
  Note(5, FrameDecoder::SetPalettePackets64(ChunkAt(chunkPos), Dac));
}
void SetPalettePackets256(u16 chunkPos) {
  Note(6, FrameDecoder::SetPalettePackets256(ChunkAt(chunkPos), Dac));
}
void SetColourRange64(u16 from, u16 first, u16 count) {
  Note(7, FrameDecoder::SetColourRange64(PaletteFrom(from), first, count, Dac));
}
void SetColourRange256(u16 from, u16 first, u16 count) {
  Note(8, FrameDecoder::SetColourRange256(PaletteFrom(from), first, count, Dac));
}
void SetColourZeroGrey(u16 level) { FrameDecoder::SetColourZeroGrey(level, Dac); }

void Close() {}

}  // namespace CallerDevice
