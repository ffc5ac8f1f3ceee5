// fontsheet: pictures of both fonts for looking at them: every character of each
// font, and the title and menu texts as the menu draws them.
//
//   fontsheet <SIMP.CHR> <LITT.CHR> <out dir>   writes SIMP.png, LITT.png, title.png
#include "platform/host/png_writer.h"

#include <cstdio>

#include "buildtools/mkchr/chr_file.h"
#include "buildtools/mkchr/seeds.h"
#include "platform/cp866.h"

using namespace mkchr;

namespace {

// The 16 colours of the VGA palette.
const uint8_t kPalette[16][3] = {
    {0, 0, 0},       {0, 0, 170},   {0, 170, 0},   {0, 170, 170},
    {170, 0, 0},     {170, 0, 170}, {170, 85, 0},  {170, 170, 170},
    {85, 85, 85},    {85, 85, 255}, {85, 255, 85}, {85, 255, 255},
    {255, 85, 85},   {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};

bool WritePng(const std::string& path, const Bitmap& b) {
  std::vector<uint8_t> rgb(size_t(b.w) * b.h * 3);
  for (int y = 0; y < b.h; ++y)
    for (int x = 0; x < b.w; ++x)
      for (int k = 0; k < 3; ++k) rgb[(size_t(y) * b.w + x) * 3 + k] = kPalette[b.At(x, y) & 15][k];
  return WriteRgbPng(path.c_str(), b.w, b.h, rgb.data());
}

void Text(const StrokeFont& font, int size, int hjust, int vjust, int x, int y,
          const std::string& s, Bitmap* b, uint8_t colour) {
  BitmapSink sink(b, colour);
  DrawStrokeText(font, size, hjust, vjust, x, y,
                 reinterpret_cast<const unsigned char*>(s.data()), int(s.size()), sink);
}

// Every character of the font, 16 to a row, at each of the given sizes.
Bitmap Sheet(const StrokeFont& font, const std::vector<int>& sizes) {
  int height = 0;
  std::vector<int> cellW, cellH;
  for (int size : sizes) {
    int m, d;
    SizeFactor(size, &m, &d);
    int widest = 0;
    for (int i = 0; i < font.count; ++i)
      widest = std::max(widest, GlyphWidth(font, (unsigned char)(font.first + i)));
    cellW.push_back(widest * m / d + 8);
    cellH.push_back(TextHeight(font, size) + 12);
    height += ((font.count + 15) / 16) * cellH.back() + 10;
  }
  int width = 0;
  for (int w : cellW) width = std::max(width, 16 * w + 10);
  Bitmap b(width, height, 1);
  int top = 5;
  for (size_t s = 0; s < sizes.size(); ++s) {
    for (int i = 0; i < font.count; ++i) {
      int x = 5 + (i % 16) * cellW[s], y = top + (i / 16) * cellH[s];
      int base = y + 6 + font.capTop * cellH[s] / (font.capTop - font.descBottom + 1);
      unsigned char c = (unsigned char)(font.first + i);
      Text(font, sizes[s], LeftText, BottomText, x + 2, base, std::string(1, char(c)), &b, 15);
    }
    top += ((font.count + 15) / 16) * cellH[s] + 10;
  }
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: fontsheet <SIMP.CHR> <LITT.CHR> <out dir>\n");
    return 1;
  }
  std::vector<uint8_t> simpImage, littImage;
  std::string error;
  StrokeFont simp, litt;
  if (!LoadFile(argv[1], &simpImage, &error) || !LoadFile(argv[2], &littImage, &error) ||
      ParseStrokeFont(simpImage.data(), simpImage.size(), &simp) != grOk ||
      ParseStrokeFont(littImage.data(), littImage.size(), &litt) != grOk) {
    std::fprintf(stderr, "fontsheet: cannot read the fonts %s\n", error.c_str());
    return 1;
  }
  const std::string dir = argv[3];
  bool ok = WritePng(dir + "/SIMP.png", Sheet(simp, {4, 5})) &&
            WritePng(dir + "/LITT.png", Sheet(litt, {4, 7}));

  // The title with its fills, the credit line and the menu's labels.
  std::vector<OutlineText> texts = TitleTexts("vexa - service");
  Bitmap title = DrawOutlineTexts(simp, texts, 1, 15);
  std::vector<SeedPoint> seeds;
  if (!MakeSeeds(simp, texts, &seeds, &error)) {
    std::fprintf(stderr, "fontsheet: %s\n", error.c_str());
    return 1;
  }
  for (const SeedPoint& s : seeds) FloodFill4(&title, s.x, s.y, 15, uint8_t(s.colour));
  for (const SeedPoint& s : seeds) title.At(s.x, s.y) = 12;  // mark the seeds
  static constexpr auto kWrittenBy = ToCp866("Программу написал: ");
  static constexpr auto kRun = ToCp866("Запустить ");
  static constexpr auto kInstall = ToCp866("Установить ");
  const std::string credit = std::string(kWrittenBy.CStr()) + "A. Author,  e-mail: author@example.org";
  Text(litt, 4, LeftText, BottomText, 15, 459, credit, &title, 11);
  const std::string run = kRun.CStr(), install = kInstall.CStr();
  const std::string labels[5] = {run + "Partition Magic 8.0", run + "Volcov Commander",
                                 install + "Windows 95", install + "Windows 98",
                                 install + "Windows Millennium Edition"};
  for (int y = 120; y <= 265; ++y)
    for (int x = 90; x <= 550; ++x) title.At(x, y) = 1;
  for (int y = 120; y <= 145; ++y)
    for (int x = 90; x <= 550; ++x) title.At(x, y) = 11;
  for (int k = 1; k <= 5; ++k)
    Text(litt, 7, CenterText, CenterText, 320, 100 + 30 * k, labels[k - 1], &title,
         k == 1 ? 4 : 14);
  ok = ok && WritePng(dir + "/title.png", title);
  if (!ok) {
    std::fprintf(stderr, "fontsheet: cannot write the pictures into %s\n", dir.c_str());
    return 1;
  }
  return 0;
}
