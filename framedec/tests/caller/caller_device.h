// What the animation caller plays on: a chunk buffer, a frame buffer and a palette
// buffer, the nine frame decoder routines and the DAC. On DOS the buffers are blocks of
// far memory and the routines those of FRAMEDEC.EXE, loaded from disk and called far;
// on the host the buffers are arrays and the routines the twin's.
#pragma once

#include "platform/files.h"
#include "platform/shortstr.h"
#include "platform/types.h"

namespace CallerDevice {

constexpr u16 kChunkBufferBytes = 0xFFF0;  // a frame's chunks, read in one piece
constexpr u16 kFrameBytesMax = 0xFF00;     // the largest frame the device holds
constexpr u16 kPaletteBytes = 768;

// Sets up the buffers and loads the decoder from `imagePath` (the host ignores it);
// false with a message in `error` when that fails.
bool Open(const ShortString& imagePath, ShortString* error);

// Reads `count` bytes of `file` into the chunk buffer from its start; bytes read.
u16 ReadChunks(File& file, u16 count);
u8 ChunkByte(u16 pos);
// The chunk walk's reads and repairs, in the chunk buffer.
void ReadChunkBytes(u16 pos, u8* out, u16 count);
void WriteChunkByte(u16 pos, u8 value);
// A last pixel of a repaired DELTA_FLC chunk into the frame.
void WriteFrameByte(u16 pos, u8 value);

// The frame's pixels and the palette buffer, `count` bytes from `pos` copied out.
void ReadFrame(u16 pos, u8* out, u16 count);
void ReadPalette(u8* out);
// All 256 DAC entries, three bytes each, read back from the colour registers.
void ReadDac(u8* out);

void ClearFrame(u16 size);
void CopyFrame(u16 chunkPos, u16 size);

// The routines, each with its chunk data at `chunkPos` in the chunk buffer, the frame
// or the palette buffer as its target.
void DecodeByteDelta(u16 chunkPos, u16 stride);
void DecodeByteRun(u16 chunkPos, u16 stride, u16 lines);
void DecodeWordDelta(u16 chunkPos, u16 stride);
void LoadPalettePackets(u16 chunkPos);
void SetPalettePackets64(u16 chunkPos);
void SetPalettePackets256(u16 chunkPos);
// Colours taken from the palette buffer, from entry `from` on.
void SetColourRange64(u16 from, u16 first, u16 count);
void SetColourRange256(u16 from, u16 first, u16 count);
void SetColourZeroGrey(u16 level);

// Called by the routines above when the call of routine `place` (1 to 9) broke the
// calling convention (registers, flags, stack; on the host: the twin refused its chunk).
// The caller counts these.
void ConventionFault(u16 place);

// Leaves the screen as DOS expects it after a program (the text mode, its palette).
void Close();

}  // namespace CallerDevice
