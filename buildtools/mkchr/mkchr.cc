// mkchr: builds the two stroked font files of the menu from the system's font packages.
//
//   mkchr SIMP <truetype font> <out.chr>   outline font, codes 32..239
//   mkchr LITT <bitmap font> <out.chr>     small stroke font, codes 32..241
//
// The outline font is checked glyph by glyph as it will be drawn: a glyph whose
// outline touches itself or loses a region at sizes 5 or 9 is flattened again more
// finely; one that still fails stops the build.
#include <cstdio>
#include <cstring>

#include "buildtools/mkchr/chr_file.h"
#include "buildtools/mkchr/outline_check.h"
#include "buildtools/mkchr/outline_font.h"
#include "buildtools/mkchr/small_font.h"

using namespace mkchr;

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "mkchr: %s\n", message.c_str());
  return 1;
}

// Scales for the source face: the dot of "i" (1556 units) reaches 40 font
// units, and the brand line "vexa - service" (14359 units of advance) about 326.
const double kCapScale = 40.0 / 1556;
const double kWidthScale = 326.0 / 14359;
const double kTolerances[] = {0.75, 0.5, 0.3, 0.15, 0.0};
const std::vector<int> kCheckedSizes = {5, 9};

int BuildOutline(const char* ttf, const char* out) {
  OutlineFontOptions options{ttf, kCapScale, kWidthScale, kTolerances[0]};
  const int first = 32, last = 239;
  std::vector<Glyph> glyphs(last - first + 1);
  std::vector<int> level(glyphs.size(), 0);
  std::string error;
  for (int c = first; c <= last; ++c)
    if (!OutlineGlyph(options, (unsigned char)c, kTolerances[0], &glyphs[size_t(c - first)], &error))
      return Fail(error);
  std::vector<uint8_t> image;
  for (;;) {
    if (!WriteChr(OutlineFontHeader(), glyphs, &image, &error)) return Fail(error);
    StrokeFont font;
    if (ParseStrokeFont(image.data(), image.size(), &font) != grOk)
      return Fail("the written outline font does not parse");
    bool again = false;
    for (int c = first; c <= last; ++c) {
      std::string problem = CheckOutlineGlyph(font, (unsigned char)c, kCheckedSizes);
      if (problem.empty()) continue;
      size_t i = size_t(c - first);
      if (++level[i] >= int(sizeof kTolerances / sizeof kTolerances[0]))
        return Fail("code " + std::to_string(c) + ": " + problem);
      if (!OutlineGlyph(options, (unsigned char)c, kTolerances[level[i]], &glyphs[i], &error))
        return Fail(error);
      again = true;
    }
    if (!again) break;
  }
  if (!SaveFile(out, image, &error)) return Fail(error);
  return 0;
}

int BuildSmall(const char* bitmapFont, const char* out) {
  const int first = 32, last = 241;
  std::vector<Glyph> glyphs(last - first + 1);
  std::string error;
  for (int c = first; c <= last; ++c)
    if (!SmallGlyph(bitmapFont, (unsigned char)c, &glyphs[size_t(c - first)], &error))
      return Fail(error);
  std::vector<uint8_t> image;
  if (!WriteChr(SmallFontHeader(), glyphs, &image, &error)) return Fail(error);
  if (!SaveFile(out, image, &error)) return Fail(error);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return Fail("usage: mkchr SIMP|LITT <source font> <out.chr>");
  if (!std::strcmp(argv[1], "SIMP")) return BuildOutline(argv[2], argv[3]);
  if (!std::strcmp(argv[1], "LITT")) return BuildSmall(argv[2], argv[3]);
  return Fail(std::string("unknown font ") + argv[1]);
}
