// Writes 8-bit RGB pictures (3 bytes a pixel, rows top down) as PNG files: the one PNG
// writer of the host tools and twins.
#pragma once

bool WriteRgbPng(const char* path, int width, int height, const unsigned char* rgb);
