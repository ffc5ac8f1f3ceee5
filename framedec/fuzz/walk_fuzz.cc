// Fuzz entry for the chunk walk: any frame record body for a frame of any shape. The
// record and the frame sit in buffers of their exact size, so that the address
// sanitizer sees any access of the walk or its repairs outside them; every chunk the
// walk lets through must then decode in the twin without a stop, its last pixels
// inside the frame, a COPY chunk holding the whole frame.
//
// Input: width (2 bytes), height (2 bytes), chunk count (2 bytes), then the body.
#include <cstdlib>
#include <vector>

#include "framedec/chunk_walk.h"
#include "framedec/framedec.h"
#include "framedec/host_dac.h"

namespace {

u16 Word(const u8* p) { return static_cast<u16>(p[0] | p[1] << 8); }

void Require(bool condition) {
  if (!condition) std::abort();
}

// Frames up to beyond one segment, small enough to allocate at every run.
constexpr size_t kFrameBytesMax = 200000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
  constexpr size_t kHead = 6;
  if (size < kHead) return 0;
  const u16 width = Word(data), height = Word(data + 2), chunks = Word(data + 4);
  const size_t frameBytes = size_t{width} * height;
  if (frameBytes == 0 || frameBytes > kFrameBytesMax) return 0;

  std::vector<u8> body(data + kHead, data + size);
  std::vector<u8> frame(frameBytes);
  u8 palette[FrameDecoder::kPaletteBytes];
  FrameDecoder::PortWrite log[16];
  FrameDecoder::HostDac dac(log, 16);
  static ForeignChunks::LastPixels pixels;

  ChunkWalk::MemoryRecord record(body.data());
  ChunkWalk::Walk walk(record, static_cast<u32>(body.size()), chunks,
                       ChunkWalk::FrameShape{width, height}, &pixels);
  ChunkWalk::Step step;
  u16 passed = 0;
  while (walk.Next(&step)) {
    ++passed;
    Require(step.data <= body.size() && step.size <= body.size() - step.data);
    FrameDecoder::Bytes chunk{body.data() + step.data, step.size};
    FrameDecoder::Frame target{frame.data(), frame.size()};
    FrameDecoder::Status status = FrameDecoder::Status::kOk;
    switch (step.action) {
      case ChunkWalk::Action::kByteRun:
        status = FrameDecoder::DecodeByteRun(chunk, target, width, height).status;
        break;
      case ChunkWalk::Action::kByteDelta:
        status = FrameDecoder::DecodeByteDelta(chunk, target, width).status;
        break;
      case ChunkWalk::Action::kWordDelta:
        status = FrameDecoder::DecodeWordDelta(chunk, target, width).status;
        if (step.lastPixels) {
          for (u16 i = 0; i < pixels.Count(); ++i) Require(pixels.Offset(i) < frameBytes);
        }
        break;
      case ChunkWalk::Action::kPalette64:
      case ChunkWalk::Action::kPalette256:
        status = FrameDecoder::LoadPalettePackets(chunk, palette).status;
        if (status == FrameDecoder::Status::kOk) {
          status = FrameDecoder::SetPalettePackets64(chunk, dac).status;
        }
        break;
      case ChunkWalk::Action::kCopy: Require(step.size >= frameBytes); break;
      case ChunkWalk::Action::kBlack:
      case ChunkWalk::Action::kNothing: break;
    }
    Require(status == FrameDecoder::Status::kOk);
  }
  Require(walk.ChunkNumber() == passed + (walk.Refused() != ChunkWalk::Refusal::kNone));
  return 0;
}
