/*
 * Loads a palette PNG through libpng into a Picture with one byte per pixel. Colour type and size
 * are checked from the header, before the pixel buffer is allocated. A libpng error goes through
 * Failed, which stores the message and jumps back into ReadIndexedPng, and that returns false. The
 * pixels and the size reach the caller only after the whole image has been read.
 */
#include "tools/flicenc/png_input.h"

#include <png.h>

#include <cstdio>

namespace flicenc {
namespace {

// libpng reports errors by longjmp; the reader keeps no C++ object alive across it.
struct Reading {
  png_structp png = nullptr;
  png_infop info = nullptr;
  FILE* file = nullptr;
  ~Reading() {
    // Runs on every return, so either pointer may still be null here.
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    if (file) std::fclose(file);
  }
};

// libpng's own messages become part of ours instead of going to standard error.
void Failed(png_structp png, png_const_charp message) {
  *static_cast<std::string*>(png_get_error_ptr(png)) = message;
  // libpng expects its error handler not to return; the 1 makes setjmp take its error branch.
  png_longjmp(png, 1);
}
void Warned(png_structp, png_const_charp) {}

}  // namespace

bool ReadIndexedPng(const std::string& path, Picture* picture, u32* width, u32* height,
                    std::string* error) {
  Reading r;
  r.file = std::fopen(path.c_str(), "rb");
  if (!r.file) {
    *error = "cannot open the file";
    return false;
  }
  std::string why;
  r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &why, Failed, Warned);
  r.info = r.png ? png_create_info_struct(r.png) : nullptr;
  if (!r.info) {
    *error = "out of memory";
    return false;
  }
  std::vector<png_bytep> rows;
  std::vector<u8> pixels;
  if (setjmp(png_jmpbuf(r.png))) {
    *error = "not a readable PNG file (" + why + ")";
    return false;
  }
  png_init_io(r.png, r.file);
  png_read_info(r.png, r.info);
  if (png_get_color_type(r.png, r.info) != PNG_COLOR_TYPE_PALETTE) {
    *error = "not an indexed (palette) picture";
    return false;
  }
  u32 w = png_get_image_width(r.png, r.info), h = png_get_image_height(r.png, r.info);
  // Widened before multiplying: in 32 bits, 65536 x 65536 would wrap to 0 and pass.
  if (size_t{w} * h > kSegmentPixels) {
    *error = "larger than 65536 pixels";
    return false;
  }
  png_set_packing(r.png);  // 1, 2 and 4 bits a pixel become a byte each
  // Must follow the packing request and precede the read, so that rows arrive as w bytes: 10
  // pixels of 4 bits fill 10 bytes, not 5.
  png_read_update_info(r.png, r.info);
  pixels.resize(size_t{w} * h);
  rows.resize(h);
  for (u32 y = 0; y < h; ++y) rows[y] = pixels.data() + size_t{y} * w;
  png_read_image(r.png, rows.data());
  png_colorp colours = nullptr;
  int count = 0;
  picture->palette.fill(0);
  if (png_get_PLTE(r.png, r.info, &colours, &count) != 0) {
    for (int i = 0; i < count && i < 256; ++i) {
      picture->palette[3 * i] = colours[i].red;
      picture->palette[3 * i + 1] = colours[i].green;
      picture->palette[3 * i + 2] = colours[i].blue;
    }
  }
  picture->pixels = std::move(pixels);
  *width = w;
  *height = h;
  return true;
}

}  // namespace flicenc
