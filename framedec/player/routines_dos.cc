// The routines of FRAMEDEC.EXE, read into a block of their own and called far.

// gcc's 16-bit code knows no far pointers: the routines are called through FarCall at
// the include's offsets, and its pointer types are not used.
#define FRAMEDEC_FAR
#define FRAMEDEC_PASCAL
#include "dos/FRAMEDEC.H"
#include "framedec/dosload/farcall.h"
#include "framedec/dosload/image_loader.h"
#include "framedec/player/routines.h"

namespace PlayerRoutines {
namespace {

FrameDecoderImage::Loaded Image;

void Call(u16 entry, const u16* words, u16 count) {
  FarCallBlock b{};
  b.offset = static_cast<u16>(Image.offset + entry);
  b.segment = Image.segment;
  b.count = count;
  for (u16 i = 0; i < count; ++i) b.words[i] = words[i];
  b.flags = 0x0002 | kInterruptFlag;
  FarCall(&b);
}

}  // namespace

LoadStatus Load(const ShortString& path, const char** error) {
  FrameDecoderImage::LoadStatus status = FrameDecoderImage::Load(path, 0, &Image);
  if (status == FrameDecoderImage::LoadStatus::kLoaded) return LoadStatus::kLoaded;
  *error = FrameDecoderImage::LoadStatusText(status);
  return status == FrameDecoderImage::LoadStatus::kNoMemory ? LoadStatus::kNoMemory
                                                            : LoadStatus::kFailed;
}

void Decode(Pixels routine, u16 chunkSegment, u16 chunkOffset, u16 frameSegment,
            u16 frameOffset, u16 stride, u16 lines) {
  const u16 w[] = {chunkSegment, chunkOffset, frameSegment, frameOffset, stride, lines};
  switch (routine) {
    case Pixels::kByteRun: Call(DecodeByteRun_ENTRY, w, 6); break;
    case Pixels::kByteDelta: Call(DecodeByteDelta_ENTRY, w, 5); break;
    case Pixels::kWordDelta: Call(DecodeWordDelta_ENTRY, w, 5); break;
  }
}

void SendPalette(bool scale64, u16 segment, u16 offset) {
  const u16 w[] = {segment, offset};
  Call(scale64 ? SetPalettePackets64_ENTRY : SetPalettePackets256_ENTRY, w, 2);
}

}  // namespace PlayerRoutines
