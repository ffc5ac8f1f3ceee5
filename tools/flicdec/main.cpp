// flicdec: decodes every frame of a FLI or FLC file and writes PNG pictures.
//
//   flicdec [--image] [--out DIR | --sheet FILE.png [--columns N]] FILE
//
// --image runs the 16-bit routine image in the CPU emulator instead of the C++ twin
// (frames of at most 64 KB). Without --sheet, one PNG per frame goes to DIR (default
// "."), named frame_0001.png and on; the ring frame back to the first is decoded but not
// written.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "framedec/emu/image_calls.h"
#include "tools/flicdec/flic_file.h"
#include "tools/flicdec/player.h"
#include "tools/flicdec/png_file.h"

namespace {

struct Options {
  bool image = false;
  std::string out_dir = ".";
  std::string sheet;
  size_t columns = 8;
  std::string input;
};

int Usage() {
  std::fprintf(stderr,
               "usage: flicdec [--image] [--out DIR | --sheet FILE.png [--columns N]] FILE\n");
  return 2;
}

bool ParseArgs(int argc, char** argv, Options* o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    bool has_value = i + 1 < argc;
    if (a == "--image") {
      o->image = true;
    } else if (a == "--out" && has_value) {
      o->out_dir = argv[++i];
    } else if (a == "--sheet" && has_value) {
      o->sheet = argv[++i];
    } else if (a == "--columns" && has_value) {
      o->columns = std::strtoul(argv[++i], nullptr, 10);
      if (o->columns == 0) return false;
    } else if (!a.empty() && a[0] != '-' && o->input.empty()) {
      o->input = a;
    } else {
      return false;
    }
  }
  return !o->input.empty();
}

int Fail(const std::string& where, const std::string& what) {
  std::fprintf(stderr, "flicdec: %s: %s\n", where.c_str(), what.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!ParseArgs(argc, argv, &o)) return Usage();

  std::vector<uint8_t> file = framedec::emu::ReadFile(o.input.c_str());
  if (file.empty()) return Fail(o.input, "cannot read the file (or it is empty)");
  flicdec::Flic flic;
  std::string error;
  if (!flicdec::ParseFlic(file, &flic, &error)) return Fail(o.input, error);

  std::unique_ptr<flicdec::ChunkDecoder> decoder;
  if (o.image) {
    auto image = std::make_unique<flicdec::ImageDecoder>();
    if (!image->Load(FRAMEDEC_EXE_PATH, &error)) return Fail("routine image", error);
    decoder = std::move(image);
  } else {
    decoder = flicdec::MakeTwinDecoder();
  }

  flicdec::Player player(flic, *decoder);
  std::vector<std::vector<uint8_t>> pictures;
  for (size_t i = 0; i < flic.frames.size(); ++i) {
    if (!player.Decode(i, &error)) return Fail(o.input, error);
    if (i >= flic.frame_count) continue;  // the ring frame
    if (!o.sheet.empty()) {
      pictures.push_back(player.Rgb());
      continue;
    }
    char name[32];
    std::snprintf(name, sizeof name, "/frame_%04zu.png", i + 1);
    if (!flicdec::WritePng(o.out_dir + name, player.Rgb(), flic.width, flic.height, &error)) {
      return Fail(o.input, error);
    }
  }
  if (!o.sheet.empty()) {
    size_t w, h;
    std::vector<uint8_t> sheet =
        flicdec::ContactSheet(pictures, flic.width, flic.height, o.columns, &w, &h);
    if (!flicdec::WritePng(o.sheet, sheet, w, h, &error)) return Fail(o.input, error);
  }
  std::printf("%s: %zu frames of %ux%u decoded%s, %zu chunks of other kinds skipped\n",
              o.input.c_str(), size_t{flic.frame_count}, flic.width, flic.height,
              o.image ? " by the routine image" : "", player.skipped_chunks());
  return 0;
}
