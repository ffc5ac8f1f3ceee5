// Figures for the FLIC writer (a benchmark, not a test): for each animation, the frames
// as the twin decodes them written again by flicenc, its file's size against the
// original's, and the writer's speed in frames per second. The project's own
// animations always; the sample files of other writers when they are there (frames
// beyond one segment are written too, as the twin decodes them).
//
//   bench_flicenc SCENE_DIR       (the sample files from the directory FLIC_DIR names)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/host/whole_file.h"
#include "tools/flicdec/flic_file.h"
#include "tools/flicdec/player.h"
#include "tools/flicenc/flic_writer.h"

namespace {

// The pictures and palettes of every frame (the ring frame not included). Palettes
// are kept as the chunks give them, COLOR_64 components widened to 0 to 255.
bool Frames(const flicdec::Flic& flic, std::vector<flicenc::Picture>* pictures,
            std::string* error) {
  auto twin = flicdec::MakeTwinDecoder();
  flicdec::Player player(flic, *twin);
  u8 palette[FrameDecoder::kPaletteBytes] = {};
  bool scale64 = !flic.flc;
  for (size_t i = 0; i < flic.frameCount; ++i) {
    if (!player.Decode(i, error)) return false;
    for (const flicdec::Chunk& c : flic.frames[i].chunks) {
      if (c.kind != flicdec::kColour64 && c.kind != flicdec::kColour256) continue;
      scale64 = c.kind == flicdec::kColour64;
      FrameDecoder::LoadPalettePackets(flicdec::ChunkData(c), palette);
    }
    flicenc::Picture p;
    p.pixels = player.Pixels();
    for (size_t k = 0; k < FrameDecoder::kPaletteBytes; ++k) {
      p.palette[k] = scale64 ? static_cast<u8>(palette[k] << 2) : palette[k];
    }
    pictures->push_back(std::move(p));
  }
  return true;
}

int Measure(const std::string& dir, const char* name, bool sample) {
  std::string path = dir + "/" + name;
  std::vector<u8> file;
  std::string unread;
  ReadWholeFile(path, &file, &unread);
  if (file.empty() && sample) {
    if (dir.empty()) {
      std::printf("  %-12s skipped: no directory of extra animation files (FLIC_DIR is not set)\n",
                  name);
    } else {
      std::printf("  %-12s skipped: %s is not in %s (FLIC_DIR, the directory of extra "
                  "animation files)\n", name, name, dir.c_str());
    }
    return 0;
  }
  flicdec::Flic flic;
  std::string error;
  std::vector<flicenc::Picture> pictures;
  if (!flicdec::ParseFlic(file, &flic, &error) || !Frames(flic, &pictures, &error)) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
    return 1;
  }
  flicenc::Settings s{flic.flc ? flicenc::Format::kFlc : flicenc::Format::kFli, flic.width,
                      flic.height, 70, size_t{1} << 24};
  std::vector<u8> written;
  size_t frames = 0;
  auto start = std::chrono::steady_clock::now();
  double seconds = 0;
  do {
    if (!flicenc::WriteFlic(s, pictures, &written, nullptr, &error)) {
      std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
      return 1;
    }
    frames += pictures.size() + 1;
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  } while (seconds < 0.5);
  char size[16];
  std::snprintf(size, sizeof size, "%ux%u", flic.width, flic.height);
  std::printf("  %-12s %9s %6zu %10zu %10zu %7.1f%% %10.1f\n", name, size, pictures.size(),
              file.size(), written.size(),
              100.0 * written.size() / file.size(), frames / seconds);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bench_flicenc SCENE_DIR\n");
    return 2;
  }
  const char* setting = std::getenv("FLIC_DIR");
  std::string samples = setting ? setting : "";
  std::printf("FLIC writer (this machine), the frames of each file written again:\n"
              "  %-12s %9s %6s %10s %10s %8s %10s\n", "file", "size", "frames", "original",
              "flicenc", "of orig", "frames/s");
  int rc = 0;
  for (const char* name : {"SCENE.FLI", "SCENE.FLC", "ODD.FLC", "TALL.FLC"}) {
    rc |= Measure(argv[1], name, false);
  }
  for (const char* name : {"APACHE.FLI", "TEST.FLC", "COPY.FLC"}) rc |= Measure(samples, name, true);
  std::printf("  frames/s counts the ring frame; the writer checks every chunk on the twin\n");
  return rc;
}
