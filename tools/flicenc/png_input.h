// Reads an 8-bit indexed picture with its palette from a PNG file (colour type
// palette, 1 to 8 bits a pixel; entries the file does not give are black).
#pragma once

#include <string>

#include "tools/flicenc/flic_writer.h"

namespace flicenc {

bool ReadIndexedPng(const std::string& path, Picture* picture, u32* width, u32* height,
                    std::string* error);

}  // namespace flicenc
