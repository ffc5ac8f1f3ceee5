// The whole way from the bytes of a FLI or FLC file to PNG pictures: parse, check the
// sizes against the limits before anything is allocated for them, decode every frame
// (the ring frame too, which is not written) and write one picture per frame or one
// contact sheet.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tools/flicdec/options.h"
#include "tools/flicdec/player.h"
#include "tools/flicdec/png_file.h"

namespace flicdec {

struct Limits {
  size_t framePixels = size_t{1} << 24;  // 4096 x 4096, 48 MiB as RGB
  PictureLimits pictures;
};

struct Summary {
  size_t frames = 0;  // pictures written, the ring frame not counted
  u16 width = 0, height = 0;
  size_t skippedChunks = 0;
};

// Writes to options.sheet, or else frame_0001.png and on in options.outDir. False with
// a message naming the frame or file at fault.
bool FlicToPng(const std::vector<u8>& file, const Options& options,
               ChunkDecoder& decoder, const Limits& limits, Summary* summary,
               std::string* error);

}  // namespace flicdec
