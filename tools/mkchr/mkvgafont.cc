// mkvgafont: the code page 866 text font of the shell screen, from a console font.
//
// usage: mkvgafont FONT.psf[.gz] text_font.cc CP866.F16
//
// Writes the C++ source of the glyph runs the menu loads into the VGA (text_font.cc) and
// the whole code page as that font shows it, 256 glyphs of 16 bytes (CP866.F16), which the
// tests read screens against. Prints the bytes the runs put into the program image.

#include <cstdio>
#include <string>
#include <vector>

#include "tools/mkchr/psf_font.h"
#include "tools/mkchr/text_font.h"

namespace {

bool WriteFile(const char* path, const void* data, size_t size) {
  std::FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  const bool ok = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: mkvgafont FONT.psf[.gz] text_font.cc CP866.F16\n");
    return 2;
  }
  mkchr::PsfFont font;
  std::string error;
  std::vector<mkchr::GlyphRun> runs;
  if (!mkchr::LoadPsf(argv[1], &font, &error) || !mkchr::TextFontRuns(font, &runs, &error)) {
    std::fprintf(stderr, "mkvgafont: %s\n", error.c_str());
    return 1;
  }
  std::string name = argv[1];
  name = name.substr(name.find_last_of('/') + 1);
  const std::string source = mkchr::TextFontSource(runs, name);
  const std::vector<unsigned char> sheet = mkchr::Cp866Sheet(font);
  if (!WriteFile(argv[2], source.data(), source.size()) ||
      !WriteFile(argv[3], sheet.data(), sheet.size())) {
    std::fprintf(stderr, "mkvgafont: cannot write %s or %s\n", argv[2], argv[3]);
    return 1;
  }
  int glyphs = 0;
  for (const auto& run : runs) glyphs += run.count;
  std::printf("mkvgafont: %d glyphs in %zu runs, %d bytes of glyphs\n", glyphs, runs.size(),
              glyphs * mkchr::kTextGlyphRows);
  return 0;
}
