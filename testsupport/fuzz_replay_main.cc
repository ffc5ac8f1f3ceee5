// Runs the fuzz entry once on every file of the directories or files named on the
// command line (the kept corpus), for a regression test without the fuzzing engine.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/types.h"

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size);

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  std::vector<fs::path> inputs;
  for (int i = 1; i < argc; ++i) {
    if (fs::is_directory(argv[i])) {
      for (const auto& entry : fs::directory_iterator(argv[i])) inputs.push_back(entry.path());
    } else {
      inputs.push_back(argv[i]);
    }
  }
  int done = 0, failed = 0;
  for (const fs::path& path : inputs) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "cannot read %s\n", path.c_str());
      ++failed;
      continue;
    }
    std::vector<u8> bytes((std::istreambuf_iterator<char>(in)), {});
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());  // aborts on a fault
    ++done;
  }
  if (done == 0) ++failed;  // an empty corpus proves nothing
  std::printf("%d passed, %d failed\n", done, failed);
  return failed != 0;
}
