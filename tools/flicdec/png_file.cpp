#include "tools/flicdec/png_file.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace flicdec {

bool WritePng(const std::string& path, const std::vector<uint8_t>& rgb, size_t width,
              size_t height, std::string* error) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) {
    *error = "cannot create " + path + ": " + std::strerror(errno);
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = png != nullptr && info != nullptr;
  // libpng reports failures by longjmp; nothing with a destructor lives in this frame.
  if (ok && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (size_t y = 0; y < height; ++y) {
      png_write_row(png, const_cast<png_bytep>(rgb.data() + 3 * width * y));
    }
    png_write_end(png, nullptr);
  } else {
    ok = false;
  }
  png_destroy_write_struct(&png, &info);
  if (std::fclose(f) != 0) ok = false;
  if (!ok) *error = "cannot write PNG data to " + path;
  return ok;
}

std::vector<uint8_t> ContactSheet(const std::vector<std::vector<uint8_t>>& pictures,
                                  size_t width, size_t height, size_t columns,
                                  size_t* sheet_width, size_t* sheet_height) {
  constexpr size_t kGap = 2;
  size_t rows = (pictures.size() + columns - 1) / columns;
  *sheet_width = columns * (width + kGap) + kGap;
  *sheet_height = rows * (height + kGap) + kGap;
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
