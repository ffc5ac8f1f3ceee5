// mkmenu: the menu file of the build checked and turned into the program's item table.
//
//   mkmenu <menu file> <out.cc> [<paths.txt>]
//
// paths.txt, when named, gets the items' tool paths, one a line in the menu's order, for
// the commands that put stand-in tools where the menu looks (make boot).
// Every fault of the file is named on a line of its own, "file:line: what", and nothing
// is written then; the exit code is 1.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "buildtools/mkmenu/menu_file.h"
#include "generated/font_images.h"

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: mkmenu <menu file> <out.cc> [<paths.txt>]\n");
    return 1;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "%s: cannot read the menu file\n", argv[1]);
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  StrokeFont font;
  if (ParseStrokeFont(SmallFontImage, SmallFontImageSize, &font) != grOk) {
    std::fprintf(stderr, "mkmenu: the linked small font is not a stroked font\n");
    return 1;
  }
  std::vector<mkmenu::Item> items;
  std::vector<mkmenu::Fault> faults;
  mkmenu::ReadMenuFile(text.str(), font, &items, &faults);
  for (const mkmenu::Fault& fault : faults) {
    if (fault.line > 0)
      std::fprintf(stderr, "%s:%d: %s\n", argv[1], fault.line, fault.text.c_str());
    else
      std::fprintf(stderr, "%s: %s\n", argv[1], fault.text.c_str());
  }
  if (!faults.empty()) return 1;
  std::string paths;
  for (const mkmenu::Item& item : items) paths += item.path + "\n";
  const std::string outputs[][2] = {{argv[2], mkmenu::MenuItemsSource(items, argv[1])},
                                    {argc == 4 ? argv[3] : "", paths}};
  for (const auto& output : outputs) {
    if (output[0].empty()) continue;
    std::ofstream out(output[0], std::ios::binary);
    out << output[1];
    out.close();
    if (!out) {
      std::fprintf(stderr, "mkmenu: cannot write %s\n", output[0].c_str());
      return 1;
    }
  }
  return 0;
}
