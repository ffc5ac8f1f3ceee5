/*
 * Runs one FLIC file through parsing, limit checks, decoding and PNG output, stopping at the first
 * failure. One Player decodes the frames in stored order, and each picture goes either into the
 * sheet, written once after the loop, or straight to its own file.
 */
#include "tools/flicdec/flic_to_png.h"

#include <cstdio>

#include "tools/flicdec/flic_file.h"

namespace flicdec {

bool FlicToPng(const std::vector<u8>& file, const Options& options,
               ChunkDecoder& decoder, const Limits& limits, Summary* summary,
               std::string* error) {
  Flic flic;
  if (!ParseFlic(file, &flic, error)) return false;
  // Widening before the product keeps 65535 x 65535 from overflowing int.
  size_t pixels = size_t{flic.width} * flic.height;
  if (pixels > limits.framePixels) {
    *error = "frames of " + std::to_string(flic.width) + "x" + std::to_string(flic.height) +
             " are larger than flicdec decodes (at most " +
             std::to_string(limits.framePixels) + " pixels)";
    return false;
  }
  bool toSheet = !options.sheet.empty();
  ContactSheet sheet;
  if (toSheet && !sheet.Plan(flic.frameCount, flic.width, flic.height, options.columns,
                              limits.pictures, error)) {
    return false;
  }

  Player player(flic, decoder);
  for (size_t i = 0; i < flic.frames.size(); ++i) {
    if (!player.Decode(i, error)) return false;
    // It is decoded all the same, so damage in it fails the call even after the frame files are
    // written.
    if (i >= flic.frameCount) continue;  // the ring frame
    if (toSheet) {
      sheet.Place(i, player.Rgb());
      continue;
    }
    char name[32];
    std::snprintf(name, sizeof name, "/frame_%04zu.png", i + 1);
    if (!WritePng(options.outDir + name, player.Rgb(), flic.width, flic.height, error)) {
      return false;
    }
  }
  if (toSheet && !WritePng(options.sheet, sheet.Rgb(), sheet.Width(), sheet.Height(), error)) {
    return false;
  }
  // The summary is filled in only on success.
  summary->frames = flic.frameCount;
  summary->width = flic.width;
  summary->height = flic.height;
  summary->skippedChunks = player.SkippedChunks();
  return true;
}

}  // namespace flicdec
