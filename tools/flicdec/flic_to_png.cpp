/*
 * Converts a FLIC file held in memory to PNG pictures: parse, compare the sizes with the limits,
 * then decode and output frame by frame. Both limit checks come before the Player exists, so a
 * refused file costs no decoding and writes nothing.
 */
#include "tools/flicdec/flic_to_png.h"

#include <cstdio>

#include "tools/flicdec/flic_file.h"

namespace flicdec {

bool FlicToPng(const std::vector<uint8_t>& file, const Options& options,
               ChunkDecoder& decoder, const Limits& limits, Summary* summary,
               std::string* error) {
  Flic flic;
  if (!ParseFlic(file, &flic, error)) return false;
  size_t pixels = size_t{flic.width} * flic.height;
  if (pixels > limits.frame_pixels) {
    *error = "frames of " + std::to_string(flic.width) + "x" + std::to_string(flic.height) +
             " are larger than flicdec decodes (at most " +
             std::to_string(limits.frame_pixels) + " pixels)";
    return false;
  }
  bool to_sheet = !options.sheet.empty();
  ContactSheet sheet;
  if (to_sheet && !sheet.Plan(flic.frame_count, flic.width, flic.height, options.columns,
                              limits.pictures, error)) {
    return false;
  }

  Player player(flic, decoder);
  for (size_t i = 0; i < flic.frames.size(); ++i) {
    // Frames must be decoded from the first on, since a delta frame changes only part of the
    // picture left by the one before.
    if (!player.Decode(i, error)) return false;
    if (i >= flic.frame_count) continue;  // the ring frame
    if (to_sheet) {
      sheet.Place(i, player.Rgb());
      continue;
    }
    char name[32];
    // Four digits are a minimum width: frame 65535 gives "/frame_65535.png", 16 characters, which
    // fits name.
    std::snprintf(name, sizeof name, "/frame_%04zu.png", i + 1);
    if (!WritePng(options.out_dir + name, player.Rgb(), flic.width, flic.height, error)) {
      return false;
    }
  }
  if (to_sheet && !WritePng(options.sheet, sheet.rgb(), sheet.width(), sheet.height(), error)) {
    return false;
  }
  summary->frames = flic.frame_count;
  summary->width = flic.width;
  summary->height = flic.height;
  summary->skipped_chunks = player.skipped_chunks();
  return true;
}

}  // namespace flicdec
