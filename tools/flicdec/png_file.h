// Writes 8-bit RGB pictures as PNG files, one frame each or all frames on one sheet.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/types.h"

namespace flicdec {

bool WritePng(const std::string& path, const std::vector<u8>& rgb, size_t width,
              size_t height, std::string* error);

// How large a picture flicdec makes: the PNG writer refuses sides above 1,000,000
// pixels, and the sheet is held in memory whole.
struct PictureLimits {
  size_t side = 1000000;
  size_t sheetPixels = size_t{1} << 26;  // 192 MiB of RGB
};

// Equal-sized RGB pictures laid out in rows of `columns`, with a 2-pixel grey gap.
class ContactSheet {
 public:
  // Sizes the sheet for `count` pictures; false, before anything is allocated, when it
  // would be larger than the limits.
  bool Plan(size_t count, size_t width, size_t height, size_t columns,
            const PictureLimits& limits, std::string* error);
  // Copies picture `index` (width * height RGB triplets) to its place.
  void Place(size_t index, const std::vector<u8>& picture);

  const std::vector<u8>& Rgb() const { return rgb_; }
  size_t Width() const { return sheetWidth_; }
  size_t Height() const { return sheetHeight_; }

 private:
  static constexpr size_t kGap = 2;
  size_t width_ = 0, height_ = 0, columns_ = 1;
  size_t sheetWidth_ = 0, sheetHeight_ = 0;
  std::vector<u8> rgb_;
};

}  // namespace flicdec
