// The command line of flicdec:
//
//   flicdec [--image] [--framedec FILE] [--out DIR | --sheet FILE.png [--columns N]] FILE
#pragma once

#include <cstddef>
#include <string>

namespace flicdec {

struct Options {
  bool image = false;         // decode with the routine image in the CPU emulator
  std::string framedec;       // the image's file (implies image); else found as image_path.h says
  std::string outDir = ".";  // where the frame pictures go without --sheet
  std::string sheet;          // one contact sheet instead of a picture per frame
  size_t columns = 8;         // frames in a row of the sheet
  std::string input;
};

extern const char kUsage[];

// False with a message naming the faulty argument.
bool ParseOptions(int argc, const char* const* argv, Options* options, std::string* error);

}  // namespace flicdec
