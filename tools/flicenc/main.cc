// flicenc: writes FLI and FLC files.
//
//   flicenc --scenes DIR
//   flicenc [--fli] [--speed MS] --out FILE PICTURE.png...
//
// --scenes writes the project's own animations (scenes.cc) into DIR. Otherwise the
// indexed PNG pictures, all of one size, become the frames of FILE: an FLC file, or
// with --fli an FLI file (320x200 only); --speed gives the time a frame shows (default
// 70 ms). Exit status 0 when the file was written, 1 when it could not be, 2 for a
// faulty command line.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/flicenc/flic_writer.h"
#include "tools/flicenc/png_input.h"
#include "tools/flicenc/scenes.h"

namespace {

const char kUsage[] =
    "usage: flicenc --scenes DIR\n"
    "       flicenc [--fli] [--speed MS] --out FILE PICTURE.png...\n";

int Usage(const std::string& what) {
  std::fprintf(stderr, "flicenc: %s\n%s", what.c_str(), kUsage);
  return 2;
}

int Fail(const std::string& where, const std::string& what) {
  std::fprintf(stderr, "flicenc: %s: %s\n", where.c_str(), what.c_str());
  return 1;
}

bool Save(const std::string& path, const std::vector<u8>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = std::fclose(f) == 0 && ok;
  if (!ok) std::remove(path.c_str());
  return ok;
}

int WriteScenes(const std::string& dir) {
  for (const flicenc::Scene& scene : flicenc::Scenes()) {
    std::vector<u8> file;
    std::string error;
    std::string path = dir + "/" + scene.file;
    if (!flicenc::WriteFlic(scene.settings, scene.pictures, &file, nullptr, &error)) {
      return Fail(scene.file, error);
    }
    if (!Save(path, file)) return Fail(path, "cannot write the file");
    std::printf("%s: %zu frames of %ux%u, %zu bytes\n", path.c_str(), scene.pictures.size(),
                scene.settings.width, scene.settings.height, file.size());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  flicenc::Settings settings;
  std::string out, scenes;
  std::vector<std::string> inputs;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    bool valued = a == "--out" || a == "--speed" || a == "--scenes";
    if (valued && i + 1 >= argc) return Usage(a + " needs a value");
    if (a == "--fli") {
      settings.format = flicenc::Format::kFli;
    } else if (a == "--out") {
      out = argv[++i];
    } else if (a == "--scenes") {
      scenes = argv[++i];
    } else if (a == "--speed") {
      std::string v = argv[++i];
      char* end = nullptr;
      unsigned long ms = std::strtoul(v.c_str(), &end, 10);
      if (v.empty() || *end != '\0' || v[0] == '-' || ms > 65535) {
        return Usage("--speed takes milliseconds, 0 to 65535");
      }
      settings.speed = static_cast<u32>(ms);
    } else if (a.size() > 1 && a[0] == '-') {
      return Usage("unknown option " + a);
    } else {
      inputs.push_back(a);
    }
  }
  if (!scenes.empty()) {
    if (!out.empty() || !inputs.empty()) return Usage("--scenes takes no other files");
    return WriteScenes(scenes);
  }
  if (out.empty()) return Usage("no --out file");
  if (inputs.empty()) return Usage("no pictures");

  std::vector<flicenc::Picture> pictures(inputs.size());
  for (size_t i = 0; i < inputs.size(); ++i) {
    u32 w, h;
    std::string error;
    if (!flicenc::ReadIndexedPng(inputs[i], &pictures[i], &w, &h, &error)) {
      return Fail(inputs[i], error);
    }
    if (i == 0) {
      settings.width = static_cast<u16>(w);
      settings.height = static_cast<u16>(h);
    } else if (w != settings.width || h != settings.height) {
      return Fail(inputs[i], "not the size of the first picture");
    }
  }
  std::vector<u8> file;
  std::string error;
  if (!flicenc::WriteFlic(settings, pictures, &file, nullptr, &error)) return Fail(out, error);
  if (!Save(out, file)) return Fail(out, "cannot write the file");
  std::printf("%s: %zu frames of %ux%u, %zu bytes\n", out.c_str(), pictures.size(),
              settings.width, settings.height, file.size());
  return 0;
}
