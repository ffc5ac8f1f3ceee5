// Fuzz entry for the whole file path of flicdec: the FLI/FLC header, its frames and
// chunks, the twin's decoding, the limits and the PNG files, as FlicToPng does them for
// the command line.
//
// Input: a mode byte (bit 0: one contact sheet, else a picture per frame), the sheet's
// column count (2 bytes; 0 stands for the largest count the command line accepts),
// then the file. The limits are smaller than the tool's, so that every input decodes
// quickly, but still let frames grow beyond one 64 KB segment.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/flicdec/flic_to_png.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

// A directory of this process for the pictures, removed at the end. Its name is kept
// in static storage that outlives the exit handlers.
char outputDirName[] = "/tmp/flicdec-fuzz-XXXXXX";

std::string OutputDir() {
  static bool made = [] {
    Require(mkdtemp(outputDirName) != nullptr);
    std::atexit([] { std::filesystem::remove_all(outputDirName); });
    return true;
  }();
  Require(made);
  return outputDirName;
}

// Width and height from a PNG file's header; {0, 0} when it is none.
std::pair<u32, u32> PngSize(const std::string& path) {
  u8 head[24] = {};
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    size_t got = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    if (got != sizeof head) return {0, 0};
  }
  static const u8 kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  for (int i = 0; i < 8; ++i) {
    if (head[i] != kSignature[i]) return {0, 0};
  }
  auto word = [&](int at) {
    return u32{head[at]} << 24 | u32{head[at + 1]} << 16 |
           u32{head[at + 2]} << 8 | head[at + 3];
  };
  return {word(16), word(20)};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
  constexpr size_t kHead = 3;
  if (size < kHead) return 0;
  flicdec::Options options;
  options.outDir = OutputDir();
  const std::string sheet = OutputDir() + "/sheet.png";
  const std::string first = OutputDir() + "/frame_0001.png";
  if (data[0] & 1) options.sheet = sheet;
  unsigned columns = data[1] | data[2] << 8;
  options.columns = columns != 0 ? columns : SIZE_MAX;
  std::filesystem::remove(sheet);
  std::filesystem::remove(first);

  flicdec::Limits limits;
  limits.framePixels = size_t{1} << 17;
  limits.pictures.side = 4096;
  limits.pictures.sheetPixels = size_t{1} << 20;

  std::vector<u8> file(data + kHead, data + size);
  auto twin = flicdec::MakeTwinDecoder();
  flicdec::Summary done;
  std::string error;
  if (!flicdec::FlicToPng(file, options, *twin, limits, &done, &error)) {
    Require(!error.empty());
    return 0;
  }
  // What was reported written is there, with the sizes promised.
  Require(done.width * size_t{done.height} <= limits.framePixels);
  if (!options.sheet.empty()) {
    auto [w, h] = PngSize(sheet);
    size_t rows = (done.frames + options.columns - 1) / options.columns;
    Require(w == options.columns * (done.width + 2u) + 2 && h == rows * (done.height + 2u) + 2);
    Require(size_t{w} * h <= limits.pictures.sheetPixels);
  } else if (done.frames != 0) {
    Require(PngSize(first) == std::make_pair(u32{done.width}, u32{done.height}));
  }
  return 0;
}
