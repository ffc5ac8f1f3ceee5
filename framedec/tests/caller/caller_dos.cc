// The caller's device on DOS: FRAMEDEC.EXE read from disk into a block of its own at an
// odd offset, its routines called far at the offsets of FRAMEDEC.H, the buffers in
// blocks that DOS gives, the colours read back from the DAC.

#include <stddef.h>

// gcc's 16-bit code knows no far pointers: the routines are called through FarCall at
// the include's offsets, and its pointer types are not used.
#define FRAMEDEC_FAR
#define FRAMEDEC_PASCAL
#include "dos/FRAMEDEC.H"
#include "framedec/tests/caller/caller_device.h"
#include "platform/dos/farmem.h"
#include "platform/dos/regs.h"
#include "platform/iostatus.h"

struct FarCallBlock {
  u16 offset, segment;  // the routine
  u16 count;            // argument words
  u16 words[6];         // in push order
  u16 flags;            // loaded before the call
  u16 spDelta, dsAfter, bpAfter, flagsAfter;
};
static_assert(offsetof(FarCallBlock, count) == 4 && offsetof(FarCallBlock, words) == 6 &&
                  offsetof(FarCallBlock, flags) == 18 && offsetof(FarCallBlock, spDelta) == 20 &&
                  offsetof(FarCallBlock, flagsAfter) == 26,
              "farcall.asm relies on this layout");

struct FarCopyBlock {
  u16 targetOffset, targetSegment, sourceOffset, sourceSegment, count;
};
static_assert(offsetof(FarCopyBlock, count) == 8, "farcall.asm relies on this layout");

extern "C" void FarCall(FarCallBlock* block);
extern "C" void CopyFar(const FarCopyBlock* block);

namespace CallerDevice {
namespace {

// Odd offsets everywhere: the routines must not care where they and their data lie.
constexpr u16 kImageOffset = 0x0003;
constexpr u16 kChunkOffset = 0x0001;
constexpr u16 kFrameOffset = 0x0005;
constexpr u16 kPaletteOffset = 0x0007;
constexpr u16 kImageParagraphs = 0x0100;
constexpr u16 kBufferParagraphs = 0x1000;
constexpr u16 kPaletteParagraphs = 0x0031;

constexpr u16 kCallerBp = 0x5A3C;  // as farcall.asm sets it
constexpr u16 kInterruptFlag = 0x0200;
constexpr u16 kDirectionFlag = 0x0400;

constexpr u16 kDacReadIndex = 0x3C7;
constexpr u16 kDacData = 0x3C9;

u16 ImageSegment, ChunkSegment, FrameSegment, PaletteSegment;

// A block of DOS memory; 0 when there is none that large.
u16 Allocate(u16 paragraphs) {
  Regs r;
  InitRegs(r);
  r.ah = 0x48;  // allocate memory
  r.bx = paragraphs;
  return DosCall(r) == 0 ? r.ax : 0;
}

// Reads into far memory: DOS takes the buffer address in DS:DX.
u16 ReadFar(File& file, u16 segment, u16 offset, u16 count) {
  Regs r;
  InitRegs(r);
  r.ah = 0x3F;  // read from handle
  r.bx = static_cast<u16>(file.handle);
  r.cx = count;
  r.ds = segment;
  r.dx = offset;
  IoStatus = DosCall(r);
  return IoStatus == 0 ? r.ax : 0;
}

void Copy(u16 toSegment, u16 toOffset, u16 fromSegment, u16 fromOffset, u16 count) {
  FarCopyBlock b{toOffset, toSegment, fromOffset, fromSegment, count};
  CopyFar(&b);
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
              b.bpAfter == kCallerBp && (b.flagsAfter & kInterruptFlag) != 0 &&
              directionAfter != clearsDirection;
  if (!kept) ConventionFault(place);
}

u16 ChunkAt(u16 pos) { return static_cast<u16>(kChunkOffset + pos); }

}  // namespace

bool Open(const ShortString& imagePath, ShortString* error) {
  ImageSegment = Allocate(kImageParagraphs);
  ChunkSegment = Allocate(kBufferParagraphs);
  FrameSegment = Allocate(kBufferParagraphs);
  PaletteSegment = Allocate(kPaletteParagraphs);
  if (!ImageSegment || !ChunkSegment || !FrameSegment || !PaletteSegment) {
    *error = "not enough memory for the buffers";
    return false;
  }
  ClearFrame(kFrameBytesMax);
  for (u16 i = 0; i < kPaletteBytes; ++i) WriteFar8(PaletteSegment, kPaletteOffset + i, 0);

  File f;
  FileMode = 0;
  Reset(f, imagePath);
  if (IOResult() != 0) {
    *error = "cannot open";
    return false;
  }
  u8 header[FRAMEDEC_HEADER_BYTES];
  bool mz = BlockRead(f, header, sizeof header) == sizeof header && IOResult() == 0 &&
            header[0] == 'M' && header[1] == 'Z' && header[8] == FRAMEDEC_HEADER_BYTES / 16;
  u16 limit = kImageParagraphs * 16 - kImageOffset;
  u16 size = mz ? ReadFar(f, ImageSegment, kImageOffset, limit) : 0;
  Close(f);
  IOResult();
  if (!mz || size < 3 * FRAMEDEC_ROUTINES || size == limit) {
    *error = "not a frame decoder image";
    return false;
  }
  return true;
}

u16 ReadChunks(File& file, u16 count) { return ReadFar(file, ChunkSegment, kChunkOffset, count); }
u8 ChunkByte(u16 pos) { return ReadFar8(ChunkSegment, ChunkAt(pos)); }

void ReadFrame(u16 pos, u8* out, u16 count) {
  Copy(DataSegment(), static_cast<u16>(reinterpret_cast<u32>(out)), FrameSegment,
       static_cast<u16>(kFrameOffset + pos), count);
}
void ReadPalette(u8* out) {
  Copy(DataSegment(), static_cast<u16>(reinterpret_cast<u32>(out)), PaletteSegment,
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
