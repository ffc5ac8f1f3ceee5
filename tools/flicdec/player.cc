#include "tools/flicdec/player.h"

#include <cstring>

#include "framedec/chunk_walk.h"
#include "framedec/foreign_chunks.h"

namespace flicdec {
namespace {

// A chunk's bytes as the chunk walk sees them: read from the file, copied to `scratch`
// at the first write of a repair, so that a chunk that needs nothing is never copied
// and the file's bytes never change.
class CopyOnWrite final : public ChunkWalk::RecordBytes {
 public:
  CopyOnWrite(const Chunk& chunk, std::vector<u8>* scratch) : chunk_(chunk), scratch_(scratch) {}
  u8 Get(u32 pos) override { return Bytes()[pos]; }
  void Put(u32 pos, u8 value) override {
    if (!copied_) {
      scratch_->assign(chunk_.data, chunk_.data + chunk_.size);
      copied_ = true;
    }
    (*scratch_)[pos] = value;
  }
  void Read(u32 pos, u8* out, u16 count) override { std::memcpy(out, Bytes() + pos, count); }
  bool Copied() const { return copied_; }

 private:
  const u8* Bytes() const { return copied_ ? scratch_->data() : chunk_.data; }

  const Chunk& chunk_;
  std::vector<u8>* scratch_;
  bool copied_ = false;
};

class FramePixels final : public ForeignChunks::ByteAccess {
 public:
  explicit FramePixels(std::vector<u8>* pixels) : pixels_(pixels) {}
  u8 Get(u32 pos) override { return (*pixels_)[pos]; }
  void Put(u32 pos, u8 value) override { (*pixels_)[pos] = value; }

 private:
  std::vector<u8>* pixels_;
};

class TwinDecoder : public ChunkDecoder {
 public:
  bool Pixels(const Chunk& chunk, FrameDecoder::Frame frame, u16 width, u16 height,
              std::string* error) override {
    FrameDecoder::Result r;
    switch (chunk.kind) {
      case kByteRun: r = FrameDecoder::DecodeByteRun(ChunkData(chunk), frame, width, height); break;
      case kByteDelta: r = FrameDecoder::DecodeByteDelta(ChunkData(chunk), frame, width); break;
      default: r = FrameDecoder::DecodeWordDelta(ChunkData(chunk), frame, width); break;
    }
    return Report(r, error);
  }

  bool Palette(const Chunk& chunk, FrameDecoder::HostDac& dac, std::string* error) override {
    return Report(chunk.kind == kColour64 ? FrameDecoder::SetPalettePackets64(ChunkData(chunk), dac)
                                          : FrameDecoder::SetPalettePackets256(ChunkData(chunk), dac),
                  error);
  }

 private:
  static bool Report(const FrameDecoder::Result& r, std::string* error) {
    if (r.status == FrameDecoder::Status::kOk) return true;
    *error = std::string(FrameDecoder::StatusText(r.status)) + " (chunk byte " +
             std::to_string(r.consumed) + ")";
    return false;
  }
};

}  // namespace

std::unique_ptr<ChunkDecoder> MakeTwinDecoder() { return std::make_unique<TwinDecoder>(); }

// The pixels start as index 0, which shows wherever the first frame does not cover the picture.
Player::Player(const Flic& flic, ChunkDecoder& decoder)
    : flic_(flic),
      decoder_(decoder),
      pixels_(size_t{flic.width} * flic.height),
      lastPixels_(std::make_unique<ForeignChunks::LastPixels>()) {}

Player::~Player() = default;

// Each chunk goes through the chunk walk every player shares (framedec/chunk_walk.h):
// checked against the frame, other writers' forms repaired first, the last pixels
// taken out of a DELTA_FLC chunk stored into the frame after the call.
bool Player::Decode(size_t index, std::string* error) {
  FrameDecoder::Frame frame{pixels_.data(), pixels_.size()};
  const ChunkWalk::FrameShape shape{flic_.width, flic_.height};
  for (const Chunk& chunk : flic_.frames[index].chunks) {
    CopyOnWrite bytes(chunk, &scratch_);
    u32 size = static_cast<u32>(chunk.size);
    ChunkWalk::Step step;
    ChunkWalk::Refusal refusal =
        ChunkWalk::CheckChunk(bytes, chunk.kind, 0, &size, shape, lastPixels_.get(), &step);
    bool ok = refusal == ChunkWalk::Refusal::kNone;
    if (!ok) *error = ChunkWalk::RefusalText(refusal);
    Chunk checked = chunk;
    if (bytes.Copied()) {
      checked.data = scratch_.data();
      checked.size = size;
    }
    switch (ok ? step.action : ChunkWalk::Action::kNothing) {
      case ChunkWalk::Action::kByteRun:
      case ChunkWalk::Action::kByteDelta:
      case ChunkWalk::Action::kWordDelta:
        ok = decoder_.Pixels(checked, frame, flic_.width, flic_.height, error);
        if (ok && step.lastPixels) {
          FramePixels pixels(&pixels_);
          lastPixels_->Store(pixels);
        }
        break;
      case ChunkWalk::Action::kPalette64:
      case ChunkWalk::Action::kPalette256:
        ok = decoder_.Palette(checked, dac_, error);
        break;
      case ChunkWalk::Action::kBlack:
        std::memset(pixels_.data(), 0, pixels_.size());
        break;
      case ChunkWalk::Action::kCopy:
        std::memcpy(pixels_.data(), checked.data, pixels_.size());
        break;
      case ChunkWalk::Action::kNothing:
        if (ok) ++skipped_;
        break;
    }
    if (!ok) {
      *error = "frame " + std::to_string(index + 1) + ", chunk kind " +
               std::to_string(chunk.kind) + ": " + *error;
      return false;
    }
  }
  return true;
}

// Looks the palette up at the time of the call, so a frame with only a palette chunk can recolour
// the whole picture.
std::vector<u8> Player::Rgb() const {
  std::vector<u8> rgb(pixels_.size() * 3);
  for (size_t i = 0; i < pixels_.size(); ++i) {
    const u8* c = dac_.Entry(pixels_[i]);
    // Widens 6-bit DAC levels to 8 bits by repeating the top two bits at the bottom: 63 gives 252
    // | 3 = 255, 32 gives 128 | 2 = 130.
    for (int k = 0; k < 3; ++k) rgb[3 * i + k] = static_cast<u8>(c[k] << 2 | c[k] >> 4);
  }
  return rgb;
}

}  // namespace flicdec
