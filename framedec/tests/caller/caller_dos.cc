// The caller's device on DOS: FRAMEDEC.EXE read from disk into a block of its own at an
// odd offset, its routines called far at the offsets of FRAMEDEC.H, the buffers in
// blocks that DOS gives, the colours read back from the DAC.

// gcc's 16-bit code knows no far pointers: the routines are called through FarCall at
// the include's offsets, and its pointer types are not used.
#define FRAMEDEC_FAR
#define FRAMEDEC_PASCAL
#include "dos/FRAMEDEC.H"
#include "framedec/dosload/farcall.h"
#include "framedec/dosload/image_loader.h"
#include "framedec/tests/caller/caller_device.h"
#include "platform/dos/farblocks.h"
#include "platform/dos/farmem.h"
#include "platform/dos/regs.h"

namespace CallerDevice {
namespace {

// Odd offsets everywhere: the routines must not care where they and their data lie.
constexpr u16 kImageOffset = 0x0003;
constexpr u16 kChunkOffset = 0x0001;
constexpr u16 kFrameOffset = 0x0005;
constexpr u16 kPaletteOffset = 0x0007;
constexpr u16 kBufferParagraphs = 0x1000;
constexpr u16 kPaletteParagraphs = 0x0031;

constexpr u16 kDacReadIndex = 0x3C7;
constexpr u16 kDacData = 0x3C9;

u16 ImageSegment, ChunkSegment, FrameSegment, PaletteSegment;

u16 Allocate(u16 paragraphs) { return DosMemory::Allocate(paragraphs); }

void Copy(u16 toSegment, u16 toOffset, u16 fromSegment, u16 fromOffset, u16 count) {
  CopyFar(toSegment, toOffset, fromSegment, fromOffset, count);
}

// Calls routine `place` at `entry` of the image with the direction flag set (which the
// routine has to clear, unless its include says it keeps it) and checks what it must
// keep: SP (all arguments removed), DS, BP, the interrupt flag.
void Call(u16 place, u16 entry, u16 argBytes, bool clearsDirection, const u16* words, u16 count) {
  FarCallBlock b{};
  b.offset = static_cast<u16>(kImageOffset + entry);
  b.segment = ImageSegment;
  b.count = count;
  for (u16 i = 0; i < count; ++i) b.words[i] = words[i];
  b.flags = 0x0002 | kInterruptFlag | kDirectionFlag;
  FarCall(&b);
  bool directionAfter = (b.flagsAfter & kDirectionFlag) != 0;
  bool kept = 2 * count == argBytes && b.spDelta == 0 && b.dsAfter == DataSegment() &&
              b.bpAfter == kFarCallBp && (b.flagsAfter & kInterruptFlag) != 0 &&
              directionAfter != clearsDirection;
  if (!kept) ConventionFault(place);
}

u16 ChunkAt(u16 pos) { return static_cast<u16>(kChunkOffset + pos); }

}  // namespace

bool Open(const ShortString& imagePath, ShortString* error) {
  ChunkSegment = Allocate(kBufferParagraphs);
  FrameSegment = Allocate(kBufferParagraphs);
  PaletteSegment = Allocate(kPaletteParagraphs);
  if (!ChunkSegment || !FrameSegment || !PaletteSegment) {
    *error = "not enough memory for the buffers";
    return false;
  }
  ClearFrame(kFrameBytesMax);
  for (u16 i = 0; i < kPaletteBytes; ++i) WriteFar8(PaletteSegment, kPaletteOffset + i, 0);

  FrameDecoderImage::Loaded image;
  FrameDecoderImage::LoadStatus status = FrameDecoderImage::Load(imagePath, kImageOffset, &image);
  if (status != FrameDecoderImage::LoadStatus::kLoaded) {
    *error = FrameDecoderImage::LoadStatusText(status);
    return false;
  }
  ImageSegment = image.segment;
  return true;
}

u16 ReadChunks(File& file, u16 count) {
  return DosMemory::ReadFar(file, ChunkSegment, kChunkOffset, count);
}
u8 ChunkByte(u16 pos) { return ReadFar8(ChunkSegment, ChunkAt(pos)); }
void ReadChunkBytes(u16 pos, u8* out, u16 count) {
  Copy(DataSegment(), NearOffset(out), ChunkSegment, ChunkAt(pos),
       count);
}
void WriteChunkByte(u16 pos, u8 value) { WriteFar8(ChunkSegment, ChunkAt(pos), value); }
void WriteFrameByte(u16 pos, u8 value) {
  WriteFar8(FrameSegment, static_cast<u16>(kFrameOffset + pos), value);
}

void ReadFrame(u16 pos, u8* out, u16 count) {
  Copy(DataSegment(), NearOffset(out), FrameSegment,
       static_cast<u16>(kFrameOffset + pos), count);
}
void ReadPalette(u8* out) {
  Copy(DataSegment(), NearOffset(out), PaletteSegment,
       kPaletteOffset, kPaletteBytes);
}
void ReadDac(u8* out) {
  OutPort8(kDacReadIndex, 0);  // the DAC steps on by itself while it is read
  for (u16 i = 0; i < kPaletteBytes; ++i) out[i] = InPort8(kDacData);
}

void ClearFrame(u16 size) {
  for (u16 i = 0; i < size; ++i) WriteFar8(FrameSegment, static_cast<u16>(kFrameOffset + i), 0);
}
void CopyFrame(u16 chunkPos, u16 size) {
  Copy(FrameSegment, kFrameOffset, ChunkSegment, ChunkAt(chunkPos), size);
}

void DecodeByteDelta(u16 chunkPos, u16 stride) {
  const u16 w[] = {ChunkSegment, ChunkAt(chunkPos), FrameSegment, kFrameOffset, stride};
  Call(1, DecodeByteDelta_ENTRY, DecodeByteDelta_ARGS, DecodeByteDelta_CLD, w, 5);
}
void DecodeByteRun(u16 chunkPos, u16 stride, u16 lines) {
  const u16 w[] = {ChunkSegment, ChunkAt(chunkPos), FrameSegment, kFrameOffset, stride, lines};
  Call(2, DecodeByteRun_ENTRY, DecodeByteRun_ARGS, DecodeByteRun_CLD, w, 6);
}
void DecodeWordDelta(u16 chunkPos, u16 stride) {
  const u16 w[] = {ChunkSegment, ChunkAt(chunkPos), FrameSegment, kFrameOffset, stride};
  Call(3, DecodeWordDelta_ENTRY, DecodeWordDelta_ARGS, DecodeWordDelta_CLD, w, 5);
}
void LoadPalettePackets(u16 chunkPos) {
  const u16 w[] = {ChunkSegment, ChunkAt(chunkPos), PaletteSegment, kPaletteOffset};
  Call(4, LoadPalettePackets_ENTRY, LoadPalettePackets_ARGS, LoadPalettePackets_CLD, w, 4);
}
void SetPalettePackets64(u16 chunkPos) {
  const u16 w[] = {ChunkSegment, ChunkAt(chunkPos)};
  Call(5, SetPalettePackets64_ENTRY, SetPalettePackets64_ARGS, SetPalettePackets64_CLD, w, 2);
}
void SetPalettePackets256(u16 chunkPos) {
  const u16 w[] = {ChunkSegment, ChunkAt(chunkPos)};
  Call(6, SetPalettePackets256_ENTRY, SetPalettePackets256_ARGS, SetPalettePackets256_CLD, w, 2);
}
void SetColourRange64(u16 from, u16 first, u16 count) {
  const u16 w[] = {PaletteSegment, static_cast<u16>(kPaletteOffset + 3 * from), first, count};
  Call(7, SetColourRange64_ENTRY, SetColourRange64_ARGS, SetColourRange64_CLD, w, 4);
}
void SetColourRange256(u16 from, u16 first, u16 count) {
  const u16 w[] = {PaletteSegment, static_cast<u16>(kPaletteOffset + 3 * from), first, count};
  Call(8, SetColourRange256_ENTRY, SetColourRange256_ARGS, SetColourRange256_CLD, w, 4);
}
void SetColourZeroGrey(u16 level) {
  const u16 w[] = {level};
  Call(9, SetColourZeroGrey_ENTRY, SetColourZeroGrey_ARGS, SetColourZeroGrey_CLD, w, 1);
}

void Close() {
  Regs r;
  InitRegs(r);
  r.ax = 0x0003;  // the 80 x 25 text mode, which also sets the default colours again
  IntCall(0x10, &r, &r);
}

}  // namespace CallerDevice
