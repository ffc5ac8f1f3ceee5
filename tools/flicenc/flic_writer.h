// Writes FLI and FLC files from a sequence of 8-bit indexed pictures with palettes.
//
// FLI: 320 x 200, COLOR_64 palettes. FLC: any size of at most one segment (65,536
// pixels), COLOR_256 palettes. For every frame, the ring frame back to the first
// included, the writer makes each pixel chunk that can carry the change (BYTE_RUN,
// DELTA_FLI or DELTA_FLC, COPY, BLACK, or none when nothing changed) and keeps the
// smallest; palette chunks hold one packet for each run of changed entries.
//
// Every chunk is decoded by the frame decoder's twin as it is written, and the file is
// refused unless the decoded frame and palette are the ones given: the writer never
// writes what the decoder would read differently. Its counts are right, it writes no
// last-pixel words (see framedec/foreign_chunks.h), and every packet stays in its line:
// a DELTA_FLC word never runs from the end of a line into the next, which a reader that
// keeps lines apart would show wrong. Where an odd-width line cannot be covered so, the
// frame takes another chunk kind.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/types.h"

namespace flicenc {

struct Picture {
  std::vector<u8> pixels;        // width * height colour numbers, line by line
  std::array<u8, 768> palette{};  // 256 entries of red, green, blue, 0 to 255
};

enum class Format : u8 { kFli, kFlc };

constexpr size_t kSegmentPixels = 0x10000;

struct Settings {
  Format format = Format::kFlc;
  u16 width = 320, height = 200;
  u32 speed = 70;  // milliseconds a frame (FLI: stored as 1/70 s)
  // Frames beyond one segment only for measurements on other writers' larger files:
  // the twin decodes them, the routine image cannot.
  size_t maxPixels = kSegmentPixels;
};

// What one frame record holds: the pixel chunk's kind (0 for none), whether it has a
// palette chunk and how many packets, and its bytes.
struct FrameReport {
  u16 pixelKind = 0;
  bool palette = false;
  unsigned palettePackets = 0;
  size_t bytes = 0;
};


// Writes the file into *file; false with a message (and *file empty) when the
// settings or pictures do not fit the format. `report` (optional) gets one entry per
// frame record, the ring frame last.
bool WriteFlic(const Settings& settings, const std::vector<Picture>& pictures,
               std::vector<u8>* file, std::vector<FrameReport>* report, std::string* error);

// The pixel chunks on their own, for tests and measurements: each appends the chunk
// data (no header) and returns false when the chunk cannot carry the picture (a line
// that needs more packets than its count holds, a changed pixel that no word within its
// line reaches).
bool EncodeByteRun(const u8* pixels, u16 width, u16 height, std::vector<u8>* out);
bool EncodeByteDelta(const u8* before, const u8* after, u16 width, u16 height,
                     std::vector<u8>* out);
bool EncodeWordDelta(const u8* before, const u8* after, u16 width, u16 height,
                     std::vector<u8>* out);
// Palette packets for the entries whose triplets differ (all when `before` is null);
// false when none does. `shift` 2 writes components divided by 4 (COLOR_64).
bool EncodePalette(const u8* before, const u8* after, unsigned shift, std::vector<u8>* out,
                   unsigned* packets);

}  // namespace flicenc
