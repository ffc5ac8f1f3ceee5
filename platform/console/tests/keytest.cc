// KEYTEST: three cursor-down keys put into the BIOS keyboard buffer, then what the
// selection menu does with them: ReadKey (0), DOS's type-ahead flush, KeyPressed (the
// held 80 survives), ReadKey (80), KeyPressed (nothing left). Writes the results as
// "keys 0 1 80 0" to standard output.

#include "platform/console/console.h"
#include "platform/dos/regs.h"
#include "platform/numtext.h"
#include "platform/program.h"

int ProgramMain() {
  Crt::ConsoleInit();
  for (int i = 0; i < 3; ++i) {
    Regs r;
    InitRegs(r);
    r.ah = 0x05;    // store keystroke
    r.cx = 0x5000;  // cursor down: scan code 50h, character 0
    IntCall(0x16, &r, &r);
  }
  u8 first = static_cast<u8>(Crt::ReadKey());
  Crt::FlushTypeAhead();
  bool held = Crt::KeyPressed();
  u8 second = static_cast<u8>(Crt::ReadKey());
  bool more = Crt::KeyPressed();
  WriteLn(ShortString("keys ") + Dec(first) + " " + Dec(held) + " " + Dec(second) + " " + Dec(more));
  return 0;
}
