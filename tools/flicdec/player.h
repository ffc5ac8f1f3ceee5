// Plays a parsed FLIC animation into a frame buffer and a DAC model, one frame at a
// time, with the chunks decoded by a ChunkDecoder: the C++ twin here, the routine image
// in the CPU emulator in image_decoder.h.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framedec/framedec.h"
#include "framedec/host_dac.h"
#include "tools/flicdec/flic_file.h"

namespace ForeignChunks {
class LastPixels;
}

namespace flicdec {

// The bytes behind a chunk's header, as the decoders take them.
inline FrameDecoder::Bytes ChunkData(const Chunk& chunk) {
  return FrameDecoder::Bytes{chunk.data, chunk.size};
}

class ChunkDecoder {
 public:
  virtual ~ChunkDecoder() = default;
  // Decodes one BYTE_RUN, DELTA_FLI or DELTA_FLC chunk into the frame.
  virtual bool Pixels(const Chunk& chunk, FrameDecoder::Frame frame, u16 width, u16 height,
                      std::string* error) = 0;
  // Sends one COLOR_64 or COLOR_256 chunk to the DAC.
  virtual bool Palette(const Chunk& chunk, FrameDecoder::HostDac& dac, std::string* error) = 0;
};

std::unique_ptr<ChunkDecoder> MakeTwinDecoder();

class Player {
 public:
  Player(const Flic& flic, ChunkDecoder& decoder);
  ~Player();

  // Applies frame `index` (0-based, the ring frame included) to the current picture.
  // Each chunk is checked and repaired by the chunk walk first (framedec/chunk_walk.h):
  // BYTE_RUN and DELTA_FLC chunks of other writers decode as those writers meant them,
  // a chunk that does not fit the frame is refused.
  bool Decode(size_t index, std::string* error);

  const std::vector<u8>& Pixels() const { return pixels_; }
  const FrameDecoder::HostDac& Dac() const { return dac_; }
  // The picture as 8-bit RGB triplets, through the DAC's 6-bit components.
  std::vector<u8> Rgb() const;
  size_t SkippedChunks() const { return skipped_; }

 private:
  const Flic& flic_;
  ChunkDecoder& decoder_;
  std::vector<u8> pixels_;
  std::vector<u8> scratch_;  // a repaired chunk
  std::unique_ptr<ForeignChunks::LastPixels> lastPixels_;
  FrameDecoder::HostDac dac_;
  size_t skipped_ = 0;
};

}  // namespace flicdec
