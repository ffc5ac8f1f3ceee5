// The host twin of CONSCRN: conscrn_host MODE ATTR COLUMN ROW OUT starts the twin in that
// state (ATTR only in the cell under the cursor, the rest grey on black), runs the same
// scenario and writes the same file.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/console/console.h"
#include "platform/console/host/console_twin.h"
#include "platform/console/tests/screen_scenario.h"

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: conscrn_host MODE ATTR COLUMN ROW OUT\n");
    return 2;
  }
  auto num = [&](int i) { return static_cast<u8>(std::strtoul(argv[i], nullptr, 0)); };
  ConsoleTwin::Reset(num(1), 0x07, num(3), num(4));
  ConsoleTwin::SetCell(num(3), num(4), ' ', num(2));
  Crt::ConsoleInit();
  u8 found = Crt::TextAttr;
  RunScreenScenario();
  std::string bytes = ConsoleTwin::CellBytes();
  bytes += static_cast<char>(ConsoleTwin::CursorColumn());
  bytes += static_cast<char>(ConsoleTwin::CursorRow());
  bytes += static_cast<char>(found);
  bytes += static_cast<char>(ConsoleTwin::VideoMode());
  FILE* f = std::fopen(argv[5], "wb");
  if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) return 1;
  std::string png = std::string(argv[5]) + ".png";
  ConsoleTwin::SavePng(png.c_str());
  return std::fclose(f) == 0 ? 0 : 1;
}
