// Writes 8-bit RGB pictures as PNG files, one frame each or all frames on one sheet.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace flicdec {

bool WritePng(const std::string& path, const std::vector<uint8_t>& rgb, size_t width,
              size_t height, std::string* error);

// How large a picture flicdec makes: the PNG writer refuses sides above 1,000,000
// pixels, and the sheet is held in memory whole.
struct PictureLimits {
  size_t side = 1000000;
  size_t sheet_pixels = size_t{1} << 26;  // 192 MiB of RGB
};

// Equal-sized RGB pictures laid out in rows of `columns`, with a 2-pixel grey gap.
class ContactSheet {
 public:
  // Sizes the sheet for `count` pictures; false, before anything is allocated, when it
  // would be larger than the limits.
  bool Plan(size_t count, size_t width, size_t height, size_t columns,
            const PictureLimits& limits, std::string* error);
  // Copies picture `index` (width * height RGB triplets) to its place.
  void Place(size_t index, const std::vector<uint8_t>& picture);

  const std::vector<uint8_t>& rgb() const { return rgb_; }
  size_t width() const { return sheet_width_; }
  size_t height() const { return sheet_height_; }

 private:
  static constexpr size_t kGap = 2;
  size_t width_ = 0, height_ = 0, columns_ = 1;
  size_t sheet_width_ = 0, sheet_height_ = 0;
  std::vector<uint8_t> rgb_;
};

}  // namespace flicdec
