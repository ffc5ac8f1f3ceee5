/*
 * Writes an RGB picture as a PNG file and builds a contact sheet in a single call. The sheet is
 * returned by value with its size in the two out parameters, so the caller can pass all three on
 * to the writer.
 */
#include "tools/flicdec/png_file.h"

#include "platform/host/png_writer.h"

#include <cerrno>
#include <cstring>

namespace flicdec {

bool WritePng(const std::string& path, const std::vector<uint8_t>& rgb, size_t width,
              size_t height, std::string* error) {
  if (WriteRgbPng(path.c_str(), static_cast<int>(width), static_cast<int>(height), rgb.data()))
    return true;
  *error = "cannot write " + path + ": " + std::strerror(errno);
  return false;
}

// Each picture must hold width * height RGB triplets, and columns must not be 0.
std::vector<uint8_t> ContactSheet(const std::vector<std::vector<uint8_t>>& pictures,
                                  size_t width, size_t height, size_t columns,
                                  size_t* sheet_width, size_t* sheet_height) {
  constexpr size_t kGap = 2;
  // Rounds up: 5 pictures in 2 columns take (5 + 1) / 2 = 3 rows.
  size_t rows = (pictures.size() + columns - 1) / columns;
  *sheet_width = columns * (width + kGap) + kGap;
  *sheet_height = rows * (height + kGap) + kGap;
  // The grey fill is what remains visible in the gaps and in unfilled cells of the last row.
  std::vector<uint8_t> sheet(*sheet_width * *sheet_height * 3, 0x80);
  for (size_t i = 0; i < pictures.size(); ++i) {
    size_t x0 = kGap + (i % columns) * (width + kGap);
    size_t y0 = kGap + (i / columns) * (height + kGap);
    for (size_t y = 0; y < height; ++y) {
      std::memcpy(&sheet[3 * ((y0 + y) * *sheet_width + x0)], &pictures[i][3 * width * y],
                  3 * width);
    }
  }
  return sheet;
}

}  // namespace flicdec
