// Fuzz entry for the split of a frame-wide chunk into bands (framedec/frame_bands.h):
// any BYTE_RUN, DELTA_FLI, DELTA_FLC or COPY data for a frame of any shape. Each band
// the split lets through is decoded by the twin into the band's window of the frame
// alone (a buffer of the window's exact size, so that the address sanitizer and the
// twin's own limits see any write past it); where the chunk walk passed the chunk
// first, the bands together must make the frame the twin decodes from the whole chunk.
//
// Input: width (2 bytes), height (2 bytes), kind (1 byte: its low 2 bits pick the
// chunk kind), then the chunk's data.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "framedec/chunk_walk.h"
#include "framedec/flic_format.h"
#include "framedec/frame_bands.h"
#include "framedec/framedec.h"

namespace {

u16 Word(const u8* p) { return static_cast<u16>(p[0] | p[1] << 8); }

void Require(bool condition) {
  if (!condition) std::abort();
}

constexpr size_t kFrameBytesMax = 400000;
constexpr u16 kKinds[] = {FlicFormat::kByteRun, FlicFormat::kByteDelta, FlicFormat::kWordDelta,
                          FlicFormat::kCopy};

// Decodes one chunk (or one band's chunk) into `frame`; false when the twin stops.
bool Decode(u16 kind, FrameDecoder::Bytes chunk, FrameDecoder::Frame frame, u16 width, u16 lines) {
  switch (kind) {
    case FlicFormat::kByteRun:
      return FrameDecoder::DecodeByteRun(chunk, frame, width, lines).status == FrameDecoder::Status::kOk;
    case FlicFormat::kByteDelta:
      return FrameDecoder::DecodeByteDelta(chunk, frame, width).status == FrameDecoder::Status::kOk;
    case FlicFormat::kWordDelta:
      return FrameDecoder::DecodeWordDelta(chunk, frame, width).status == FrameDecoder::Status::kOk;
    default: {  // COPY: the band's lines from the data
      size_t bytes = static_cast<size_t>(width) * lines;
      if (chunk.size < bytes || frame.size < bytes) return false;
      std::memcpy(frame.data, chunk.data, bytes);
      return true;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
  constexpr size_t kHead = 5;
  if (size < kHead) return 0;
  const u16 width = Word(data), height = Word(data + 2), kind = kKinds[data[4] & 3];
  FrameBands::Layout layout;
  if (FrameBands::MakeLayout(width, height, &layout) != FrameBands::LayoutStatus::kOk) return 0;
  if (layout.FrameBytes() > kFrameBytesMax) return 0;

  std::vector<u8> chunk(data + kHead, data + size);
  // The walk repairs other writers' forms in place and says whether the routines may
  // take the chunk; the split then sees the chunk the player gives it.
  static ForeignChunks::LastPixels pixels;
  u32 walked = static_cast<u32>(chunk.size());
  ChunkWalk::MemoryRecord record(chunk.data());
  ChunkWalk::Step step;
  bool passed = ChunkWalk::CheckChunk(record, kind, 0, &walked, ChunkWalk::FrameShape{width, height},
                                      &pixels, &step) == ChunkWalk::Refusal::kNone;
  u32 chunkBytes = passed ? static_cast<u32>(step.size) : static_cast<u32>(chunk.size());
  static FrameBands::Plan plan;
  if (FrameBands::Split(record, 0, chunkBytes, kind, layout, &plan) != FrameBands::SplitStatus::kOk) {
    return 0;
  }

  std::vector<u8> frame(layout.FrameBytes(), 0);
  bool bandsDecoded = true;
  for (u16 b = 0; b < layout.bands; ++b) {
    const FrameBands::Band& band = plan.band[b];
    if (band.empty) continue;
    Require(band.start <= chunkBytes && band.headerBytes <= sizeof band.header);
    std::vector<u8> own(chunk.begin() + band.start, chunk.begin() + chunkBytes);
    for (u8 i = 0; i < band.headerBytes && i < own.size(); ++i) own[i] = band.header[i];
    // The window alone, in a buffer of its own size: no write may leave it.
    std::vector<u8> window(frame.begin() + layout.Start(b),
                           frame.begin() + layout.Start(b) + layout.Window(b));
    bool ok = Decode(kind, FrameDecoder::Bytes{own.data(), own.size()},
                     FrameDecoder::Frame{window.data(), window.size()}, width, band.lines);
    if (passed) Require(ok);
    bandsDecoded = bandsDecoded && ok;
    std::copy(window.begin(), window.end(), frame.begin() + layout.Start(b));
  }
  if (!passed || !bandsDecoded || !layout.Banded()) return 0;

  std::vector<u8> whole(layout.FrameBytes(), 0);
  Require(Decode(kind, FrameDecoder::Bytes{chunk.data(), chunkBytes},
                 FrameDecoder::Frame{whole.data(), whole.size()}, width, height));
  Require(whole == frame);
  return 0;
}
