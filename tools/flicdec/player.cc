/*
 * Plays FLIC frames onto one indexed picture and one palette, both kept from frame to frame.
 * Decode applies a frame's chunks in order: clears and copies are done here, palette packets and
 * byte deltas go straight to the ChunkDecoder, and byte runs and word deltas pass through
 * DecodeForeign, which may repair them first. Rgb turns the current state into colours. Callers
 * decode from index 0 upwards and call Rgb between frames.
 */
#include "tools/flicdec/player.h"

#include <cstring>

#include "framedec/foreign_chunks.h"

namespace flicdec {
namespace {

// A chunk's bytes as the repairs of other writers' chunks see them: read from the
// file, copied to `scratch` at the first write, so that a chunk that needs nothing is
// never copied and the file's bytes never change.
class CopyOnWrite final : public ForeignChunks::ByteAccess {
 public:
  CopyOnWrite(const Chunk& chunk, std::vector<u8>* scratch) : chunk_(chunk), scratch_(scratch) {}
  // After the first write all reads come from the copy, so a repair sees its own changes.
  u8 Get(u32 pos) override { return copied_ ? (*scratch_)[pos] : chunk_.data[pos]; }
  void Put(u32 pos, u8 value) override {
    if (!copied_) {
      scratch_->assign(chunk_.data, chunk_.data + chunk_.size);
      copied_ = true;
    }
    (*scratch_)[pos] = value;
  }

 private:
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

// Decodes with the C++ routines of framedec and turns a status other than kOk into a message.
// Pixels takes any kind but kByteRun and kByteDelta for a word delta, so the caller must sort out
// other kinds first, as Player::Decode does.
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

// The pixels start as index 0, which shows wherever the first frame does not cover the picture.
Player::Player(const Flic& flic, ChunkDecoder& decoder)
    : flic_(flic),
      decoder_(decoder),
      pixels_(size_t{flic.width} * flic.height),
      lastPixels_(std::make_unique<ForeignChunks::LastPixels>()) {}

Player::~Player() = default;

// The index must be below the number of stored frames. A frame without chunks succeeds and leaves
// the picture as it was; a failure keeps whatever the earlier chunks already changed.
bool Player::Decode(size_t index, std::string* error) {
  framedec::Frame frame{pixels_.data(), pixels_.size()};
  for (const Chunk& chunk : flic_.frames[index].chunks) {
    bool ok = true;
    switch (chunk.kind) {
      case kByteRun:
      case kWordDelta:
        ok = DecodeForeign(chunk, frame, error);
        break;
      case kByteDelta:
        ok = decoder_.Pixels(chunk, frame, flic_.width, flic_.height, error);
        break;
      case kColour64:
      case kColour256:
        ok = decoder_.Palette(chunk, dac_, error);
        break;
      case kBlack:
        // Sets index 0, whose colour is up to the palette.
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

// Chunks of other writers are first brought into the form the routines decode (see
// framedec/foreign_chunks.h); the last pixels taken out of a DELTA_FLC chunk go into
// the frame after the call.
bool Player::DecodeForeign(const Chunk& chunk, framedec::Frame frame, std::string* error) {
  CopyOnWrite bytes(chunk, &scratch_);
  u32 size = static_cast<u32>(chunk.size);
  ForeignChunks::Outcome outcome =
      chunk.kind == kByteRun
          ? ForeignChunks::RepairByteRun(bytes, &size, flic_.width, flic_.height)
          : ForeignChunks::RepairWordDelta(bytes, &size, flic_.width, flic_.width,
                                           static_cast<u32>(frame.size), lastPixels_.get());
  if (!ForeignChunks::Decodable(outcome)) {
    *error = ForeignChunks::OutcomeText(outcome);
    return false;
  }
  // Redirecting a copy of the descriptor leaves the parsed chunk as it is. Only a repaired chunk
  // may point at scratch_, which otherwise can still hold bytes of an earlier chunk.
  Chunk decoded = chunk;
  if (outcome == ForeignChunks::Outcome::kRepaired) {
    decoded.data = scratch_.data();
    decoded.size = size;
  }
  if (!decoder_.Pixels(decoded, frame, flic_.width, flic_.height, error)) return false;
  if (outcome == ForeignChunks::Outcome::kRepaired && chunk.kind == kWordDelta) {
    FramePixels pixels(&pixels_);
    lastPixels_->Store(pixels);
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
