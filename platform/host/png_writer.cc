/*
 * Writes packed RGB rows to a PNG file through libpng; any failure returns false and may leave a
 * partial file behind.
 */
#include "platform/host/png_writer.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>

bool WriteRgbPng(const char* path, int width, int height, const unsigned char* rgb) {
  FILE* f = std::fopen(path, "wb");
  if (f == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = png != nullptr && info != nullptr;
  // libpng reports failures by longjmp; nothing with a destructor lives in this frame.
  if (ok && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Rows have no padding: at width 640, row 2 starts at byte 3 * 640 * 2 = 3840.
    for (int y = 0; y < height; ++y)
      png_write_row(png, const_cast<png_bytep>(rgb + 3 * static_cast<size_t>(width) * y));
    png_write_end(png, nullptr);
  } else {
    ok = false;
  }
  // Both outcomes pass through here, and either pointer may still be null.
  png_destroy_write_struct(&png, &info);
  // Closing flushes buffered bytes, so a full disk may show only now.
  if (std::fclose(f) != 0) ok = false;
  return ok;
}
