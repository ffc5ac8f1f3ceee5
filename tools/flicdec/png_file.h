// Writes 8-bit RGB pictures as PNG files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace flicdec {

bool WritePng(const std::string& path, const std::vector<uint8_t>& rgb, size_t width,
              size_t height, std::string* error);

// Lays equal-sized RGB pictures out in rows of `columns`, with a 2-pixel grey gap.
std::vector<uint8_t> ContactSheet(const std::vector<std::vector<uint8_t>>& pictures,
                                  size_t width, size_t height, size_t columns,
                                  size_t* sheet_width, size_t* sheet_height);

}  // namespace flicdec
