// The routine image in the CPU emulator as a chunk decoder, for comparing the image
// with the twin on real files. A packet that writes outside the frame stops decoding
// with the twin's message; the image itself does not check, the machine around it does.
#pragma once

#include <cstdint>
#include <string>

#include "framedec/emu/image_calls.h"
#include "tools/flicdec/player.h"

namespace flicdec {

class ImageDecoder : public ChunkDecoder {
 public:
  ImageDecoder();
  bool Load(const char* exePath, std::string* error);
  bool Pixels(const Chunk& chunk, FrameDecoder::Frame frame, u16 width, u16 height,
              std::string* error) override;
  bool Palette(const Chunk& chunk, FrameDecoder::HostDac& dac, std::string* error) override;

  // Pixel routines only: instructions other than rep, rep instructions, their elements.
  uint64_t instructions = 0;
  uint64_t repInstructions = 0;
  uint64_t repIterations = 0;

 private:
  FrameDecoder::Emu::CallOutcome CallPixels(const Chunk& chunk, FrameDecoder::Frame frame,
                                        u16 width, u16 height, u8 around);
  bool Check(const FrameDecoder::Emu::CallOutcome& outcome, std::string* error);

  FrameDecoder::Emu::Placement placement_;
  FrameDecoder::Emu::ImageCalls calls_;
};

}  // namespace flicdec
