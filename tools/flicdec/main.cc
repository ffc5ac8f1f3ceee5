// flicdec: decodes every frame of a FLI or FLC file and writes PNG pictures.
//
//   flicdec [--image] [--framedec FILE] [--out DIR | --sheet FILE.png [--columns N]] FILE
//
// --image runs the 16-bit routine image in the CPU emulator instead of the C++ twin
// (frames of at most 64 KB): FRAMEDEC.EXE beside flicdec, else dos/FRAMEDEC.EXE beside
// flicdec's folder (the build folder's bin/ and dos/); --framedec FILE names another. Without --sheet, one PNG per frame goes to DIR (default
// "."), named frame_0001.png and on; the ring frame back to the first is decoded but not
// written. Frames may have at most 16,777,216 pixels, a sheet at most 1,000,000 pixels
// a side and 67,108,864 in all; both are checked before anything is decoded. Exit
// status 0 when every frame was written, 1 for a file that cannot be decoded or
// written, 2 for a faulty command line.
#include <cstdio>
#include <memory>
#include <string>

#include "platform/host/whole_file.h"
#include "tools/flicdec/flic_to_png.h"
#include "tools/flicdec/image_decoder.h"
#include "tools/flicdec/image_path.h"
#include "tools/flicdec/options.h"

namespace {

int Fail(const std::string& where, const std::string& what) {
  std::fprintf(stderr, "flicdec: %s: %s\n", where.c_str(), what.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  flicdec::Options o;
  std::string error;
  if (!flicdec::ParseOptions(argc, argv, &o, &error)) {
    std::fprintf(stderr, "flicdec: %s\n%s", error.c_str(), flicdec::kUsage);
    return 2;
  }

  std::vector<u8> file;
  if (!ReadWholeFile(o.input, &file, &error)) return Fail(o.input, "cannot read: " + error);

  std::unique_ptr<flicdec::ChunkDecoder> decoder;
  if (o.image) {
    std::string path;
    if (!flicdec::FindImage(o.framedec, flicdec::ProgramFolder(argv[0]), &path, &error)) {
      return Fail("routine image", error);
    }
    auto image = std::make_unique<flicdec::ImageDecoder>();
    if (!image->Load(path.c_str(), &error)) return Fail("routine image", error);
    decoder = std::move(image);
  } else {
    decoder = flicdec::MakeTwinDecoder();
  }

  flicdec::Summary done;
  if (!flicdec::FlicToPng(file, o, *decoder, flicdec::Limits(), &done, &error)) {
    return Fail(o.input, error);
  }
  std::printf("%s: %zu frames of %ux%u decoded%s, %zu chunks of other kinds skipped\n",
              o.input.c_str(), done.frames, done.width, done.height,
              o.image ? " by the routine image" : "", done.skippedChunks);
  return 0;
}
