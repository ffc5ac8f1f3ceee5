#include "tools/flicdec/player.h"

#include <cstring>

namespace flicdec {
namespace {

class TwinDecoder : public ChunkDecoder {
 public:
  bool Pixels(const Chunk& chunk, framedec::Frame frame, u16 width, u16 height,
              std::string* error) override {
    framedec::Result r;
    switch (chunk.kind) {
      case kByteRun: r = framedec::DecodeByteRun(ChunkData(chunk), frame, width, height); break;
      case kByteDelta: r = framedec::DecodeByteDelta(ChunkData(chunk), frame, width); break;
      default: r = framedec::DecodeWordDelta(ChunkData(chunk), frame, width); break;
    }
    return Report(r, error);
  }

  bool Palette(const Chunk& chunk, framedec::HostDac& dac, std::string* error) override {
    return Report(chunk.kind == kColour64 ? framedec::SetPalettePackets64(ChunkData(chunk), dac)
                                          : framedec::SetPalettePackets256(ChunkData(chunk), dac),
                  error);
  }

 private:
  static bool Report(const framedec::Result& r, std::string* error) {
    if (r.status == framedec::Status::kOk) return true;
    *error = std::string(framedec::StatusText(r.status)) + " (chunk byte " +
             std::to_string(r.consumed) + ")";
    return false;
  }
};

}  // namespace

std::unique_ptr<ChunkDecoder> MakeTwinDecoder() { return std::make_unique<TwinDecoder>(); }

Player::Player(const Flic& flic, ChunkDecoder& decoder)
    : flic_(flic), decoder_(decoder), pixels_(size_t{flic.width} * flic.height) {}

bool Player::Decode(size_t index, std::string* error) {
  framedec::Frame frame{pixels_.data(), pixels_.size()};
  for (const Chunk& chunk : flic_.frames[index].chunks) {
    bool ok = true;
    switch (chunk.kind) {
      case kByteRun:
      case kByteDelta:
      case kWordDelta:
        ok = decoder_.Pixels(chunk, frame, flic_.width, flic_.height, error);
        break;
      case kColour64:
      case kColour256:
        ok = decoder_.Palette(chunk, dac_, error);
        break;
      case kBlack:
        std::memset(pixels_.data(), 0, pixels_.size());
        break;
      case kCopy:
        if (chunk.size < pixels_.size()) {
          *error = "COPY chunk holds fewer bytes than the frame";
          ok = false;
        } else {
          std::memcpy(pixels_.data(), chunk.data, pixels_.size());
        }
        break;
      default:
        ++skipped_;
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

std::vector<u8> Player::Rgb() const {
  std::vector<u8> rgb(pixels_.size() * 3);
  for (size_t i = 0; i < pixels_.size(); ++i) {
    const u8* c = dac_.Entry(pixels_[i]);
    for (int k = 0; k < 3; ++k) rgb[3 * i + k] = static_cast<u8>(c[k] << 2 | c[k] >> 4);
  }
  return rgb;
}

}  // namespace flicdec
