// Figures for the frame decoder (a benchmark, not a test):
//  - instructions the routine image executes for all of an FLI file in the emulator
//    (the project's SCENE.FLI, and the sample APACHE.FLI when it is there), split into
//    elements moved by rep instructions and all other instructions, and the other
//    instructions per packet, line overhead and call overhead included;
//  - frames per second of the C++ twin on the project's animations and on the sample
//    files that are there, and its time against a plain memcpy of as many frame bytes.
//
//   bench_framedec SCENE_DIR       (the sample files from the directory FLIC_DIR names)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/host/whole_file.h"
#include "tools/flicdec/flic_file.h"
#include "tools/flicdec/image_decoder.h"
#include "tools/flicdec/player.h"

namespace {

using flicdec::Chunk;

struct Tally {
  uint64_t calls = 0, lines = 0, packets = 0, instructions = 0, reps = 0, rep = 0;
};

// Lines and packets in a DELTA_FLI or BYTE_RUN chunk (valid data assumed).
void CountPackets(const Chunk& c, u16 height, Tally* t) {
  const u8* p = c.data;
  bool delta = c.kind == flicdec::kByteDelta;
  unsigned lines = height;
  if (delta) {
    lines = p[2] | p[3] << 8;
    p += 4;
  }
  for (unsigned l = 0; l < lines; ++l) {
    unsigned packets = *p++;
    ++t->lines;
    for (unsigned k = 0; k < packets; ++k) {
      if (delta) ++p;
      u8 size = *p++;
      bool copy = delta ? size < 0x80 : size >= 0x80;
      size_t n = size < 0x80 ? size : 0x100 - size;
      p += copy ? n : 1;
      ++t->packets;
    }
  }
}

// An animation to measure: the project's own, or a sample file that may be missing.
struct Animation {
  std::string dir;
  const char* name;
  bool sample;
};

// Reads and parses the file; the bytes stay in *file, which the parsed chunks point
// into. A missing sample file is reported as skipped (*skipped set).
bool LoadAnimation(const Animation& a, std::vector<u8>* file, flicdec::Flic* flic,
                   bool* skipped) {
  std::string path = a.dir + "/" + a.name;
  std::string unread;
  ReadWholeFile(path, file, &unread);
  *skipped = file->empty() && a.sample;
  if (*skipped) {
    if (a.dir.empty()) {
      std::printf("  %-12s skipped: no directory of extra animation files (FLIC_DIR is not set)\n",
                  a.name);
    } else {
      std::printf("  %-12s skipped: %s is not in %s (FLIC_DIR, the directory of extra "
                  "animation files)\n", a.name, a.name, a.dir.c_str());
    }
    return false;
  }
  std::string error;
  if (flicdec::ParseFlic(*file, flic, &error)) return true;
  std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
  return false;
}

int ImageFigures(const Animation& a) {
  std::vector<u8> file;
  flicdec::Flic flic;
  bool skipped;
  std::printf("Routine image on %s:\n", a.name);
  if (!LoadAnimation(a, &file, &flic, &skipped)) return skipped ? 0 : 1;
  std::string error;
  flicdec::ImageDecoder image;
  if (!image.Load(FRAMEDEC_EXE_PATH, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  std::vector<u8> pixels(size_t{flic.width} * flic.height);
  FrameDecoder::HostDac dac;
  Tally delta, run;
  for (const flicdec::FlicFrame& frame : flic.frames) {
    for (const Chunk& c : frame.chunks) {
      if (c.kind == flicdec::kColour64 || c.kind == flicdec::kColour256) {
        if (!image.Palette(c, dac, &error)) return std::fprintf(stderr, "%s\n", error.c_str()), 1;
        continue;
      }
      if (c.kind != flicdec::kByteDelta && c.kind != flicdec::kByteRun) continue;
      Tally& t = c.kind == flicdec::kByteDelta ? delta : run;
      uint64_t i0 = image.instructions, n0 = image.repInstructions, r0 = image.repIterations;
      if (!image.Pixels(c, {pixels.data(), pixels.size()}, flic.width, flic.height, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
      }
      ++t.calls;
      t.instructions += image.instructions - i0;
      t.reps += image.repInstructions - n0;
      t.rep += image.repIterations - r0;
      CountPackets(c, flic.height, &t);
    }
  }
  std::printf("  %zu frames, emulator counts:\n", flic.frames.size());
  std::printf("  %-16s %5s %6s %7s %8s %10s %11s %10s %10s\n", "routine", "calls", "lines",
              "packets", "rep instr", "rep elems", "other instr", "per packet", "+rep instr");
  auto row = [](const char* name, const Tally& t) {
    std::printf("  %-16s %5llu %6llu %7llu %8llu %10llu %11llu %10.2f %10.2f\n", name,
                (unsigned long long)t.calls, (unsigned long long)t.lines,
                (unsigned long long)t.packets, (unsigned long long)t.reps,
                (unsigned long long)t.rep, (unsigned long long)t.instructions,
                double(t.instructions) / t.packets,
                double(t.instructions + t.reps) / t.packets);
  };
  row("DecodeByteDelta", delta);
  row("DecodeByteRun", run);
  Tally all{delta.calls + run.calls, delta.lines + run.lines, delta.packets + run.packets,
            delta.instructions + run.instructions, delta.reps + run.reps, delta.rep + run.rep};
  row("both", all);
  std::printf("  per packet = other instructions / packets, line and call overhead included;\n"
              "  +rep instr counts each rep instruction once more (goal: per packet <= 10)\n");
  return 0;
}

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

int TwinFigures(const std::vector<Animation>& animations) {
  std::printf("\nC++ twin (this machine):\n  %-12s %8s %12s %14s %10s\n", "file", "frames",
              "frames/s", "memcpy fr/s", "twin/memcpy");
  for (const Animation& animation : animations) {
    const char* name = animation.name;
    std::vector<u8> file;
    flicdec::Flic flic;
    bool skipped;
    if (!LoadAnimation(animation, &file, &flic, &skipped)) {
      if (skipped) continue;
      return 1;
    }
    std::string error;
    auto twin = flicdec::MakeTwinDecoder();
    flicdec::Player player(flic, *twin);
    size_t frames = 0;
    auto start = std::chrono::steady_clock::now();
    do {
      for (size_t i = 0; i < flic.frames.size(); ++i, ++frames) {
        if (!player.Decode(i, &error)) return std::fprintf(stderr, "%s\n", error.c_str()), 1;
      }
    } while (Seconds(std::chrono::steady_clock::now() - start) < 0.5);
    double twinSeconds = Seconds(std::chrono::steady_clock::now() - start);

    size_t bytes = size_t{flic.width} * flic.height;
    std::vector<u8> a(bytes, 1), b(bytes);
    start = std::chrono::steady_clock::now();
    for (size_t i = 0; i < frames; ++i) {
      a[i % bytes] = static_cast<u8>(i);
      std::memcpy(b.data(), a.data(), bytes);
      asm volatile("" : : "r"(b.data()) : "memory");  // keep every copy
    }
    double copySeconds = Seconds(std::chrono::steady_clock::now() - start);
    std::printf("  %-12s %8zu %12.0f %14.0f %10.2f\n", name, frames, frames / twinSeconds,
                frames / copySeconds, twinSeconds / copySeconds);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bench_framedec SCENE_DIR\n");
    return 2;
  }
  const char* setting = std::getenv("FLIC_DIR");
  std::string samples = setting ? setting : "";
  std::string scenes = argv[1];
  if (int rc = ImageFigures({scenes, "SCENE.FLI", false})) return rc;
  if (int rc = ImageFigures({samples, "APACHE.FLI", true})) return rc;
  return TwinFigures({{scenes, "SCENE.FLI", false}, {scenes, "SCENE.FLC", false},
                      {scenes, "ODD.FLC", false}, {scenes, "TALL.FLC", false},
                      {samples, "APACHE.FLI", true}, {samples, "TEST.FLC", true},
                      {samples, "COPY.FLC", true}});
}
