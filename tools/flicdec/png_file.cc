/*
 * Writes one RGB picture to a PNG file and lays equal-sized pictures out on one grey sheet. Plan
 * must succeed before Place is called, since it stores the cell size and column count that Place
 * turns into offsets and allocates the buffer that Place copies into.
 */
#include "tools/flicdec/png_file.h"

#include "platform/host/png_writer.h"

#include <cerrno>
#include <cstring>

namespace flicdec {

bool WritePng(const std::string& path, const std::vector<u8>& rgb, size_t width,
              size_t height, std::string* error) {
  // Cleared so that a reason is added below only when this call set one; a failure that leaves
  // errno at 0 gives the path alone.
  errno = 0;
  if (WriteRgbPng(path.c_str(), static_cast<int>(width), static_cast<int>(height), rgb.data()))
    return true;
  *error = "cannot write " + path;
  if (errno != 0) *error += std::string(": ") + std::strerror(errno);
  return false;
}

// The column count must be at least 1, because it divides.
bool ContactSheet::Plan(size_t count, size_t width, size_t height, size_t columns,
                        const PictureLimits& limits, std::string* error) {
  width_ = width, height_ = height, columns_ = columns;
  // Rounds up without adding to the count first, so even the largest column count cannot overflow
  // here.
  size_t rows = count / columns + (count % columns != 0);
  // Compared before multiplying: the column count comes from the command line.
  bool fits = columns <= (limits.side - kGap) / (width + kGap) &&
              rows <= (limits.side - kGap) / (height + kGap);
  if (fits) {
    sheetWidth_ = columns * (width + kGap) + kGap;
    sheetHeight_ = rows * (height + kGap) + kGap;
    // Dividing avoids overflow in the product, and the height is never 0 because the top gap is
    // always in it.
    fits = sheetWidth_ <= limits.sheetPixels / sheetHeight_;
  }
  if (!fits) {
    *error = "a contact sheet of " + std::to_string(count) + " frames of " +
             std::to_string(width) + "x" + std::to_string(height) + " in " +
             std::to_string(columns) + " columns is too large (at most " +
             std::to_string(limits.side) + " pixels a side and " +
             std::to_string(limits.sheetPixels) +
             " in all): give fewer --columns, or --out for a picture per frame";
    sheetWidth_ = sheetHeight_ = 0;
    return false;
  }
  rgb_.assign(sheetWidth_ * sheetHeight_ * 3, 0x80);
  return true;
}

// The index must be below the planned count; nothing here checks it. With 3x3 pictures in 2
// columns, index 3 starts at x = 2 + 1 * 5 = 7 and y = 7.
void ContactSheet::Place(size_t index, const std::vector<u8>& picture) {
  size_t x0 = kGap + (index % columns_) * (width_ + kGap);
  size_t y0 = kGap + (index / columns_) * (height_ + kGap);
  for (size_t y = 0; y < height_; ++y) {
    std::memcpy(&rgb_[3 * ((y0 + y) * sheetWidth_ + x0)], &picture[3 * width_ * y],
                3 * width_);
  }
}

}  // namespace flicdec
