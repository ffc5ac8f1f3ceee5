// Plays a parsed FLIC animation into a frame buffer and a DAC model, one frame at a
// time, with the chunks decoded either by the C++ twin or by the routine image running
// in the CPU emulator.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framedec/emu/image_calls.h"
#include "framedec/framedec.h"
#include "framedec/host_dac.h"
#include "tools/flicdec/flic_file.h"

namespace flicdec {

class ChunkDecoder {
 public:
  virtual ~ChunkDecoder() = default;
  // Decodes one BYTE_RUN, DELTA_FLI or DELTA_FLC chunk into the frame.
  virtual bool Pixels(const Chunk& chunk, framedec::Frame frame, uint16_t width,
                      uint16_t height, std::string* error) = 0;
  // Sends one COLOR_64 or COLOR_256 chunk to the DAC.
  virtual bool Palette(const Chunk& chunk, framedec::HostDac& dac, std::string* error) = 0;
};

std::unique_ptr<ChunkDecoder> MakeTwinDecoder();

// The image in the emulator; also adds up what it executed.
class ImageDecoder : public ChunkDecoder {
 public:
  bool Load(const char* exe_path, std::string* error);
  bool Pixels(const Chunk& chunk, framedec::Frame frame, uint16_t width, uint16_t height,
              std::string* error) override;
  bool Palette(const Chunk& chunk, framedec::HostDac& dac, std::string* error) override;

  // Pixel routines only: instructions other than rep, rep instructions, their elements.
  uint64_t instructions = 0;
  uint64_t rep_instructions = 0;
  uint64_t rep_iterations = 0;
  uint64_t calls = 0;

 private:
  bool Check(const framedec::emu::CallOutcome& outcome, std::string* error);
  framedec::emu::ImageCalls calls_;
};

class Player {
 public:
  Player(const Flic& flic, ChunkDecoder& decoder);

  // Applies frame `index` (0-based, the ring frame included) to the current picture.
  bool Decode(size_t index, std::string* error);

  const std::vector<uint8_t>& pixels() const { return pixels_; }
  const framedec::HostDac& dac() const { return dac_; }
  // The picture as 8-bit RGB triplets, through the DAC's 6-bit components.
  std::vector<uint8_t> Rgb() const;
  size_t skipped_chunks() const { return skipped_; }

 private:
  const Flic& flic_;
  ChunkDecoder& decoder_;
  std::vector<uint8_t> pixels_;
  framedec::HostDac dac_;
  size_t skipped_ = 0;
};

}  // namespace flicdec
