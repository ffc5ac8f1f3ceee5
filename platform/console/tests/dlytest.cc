// DLYTEST MS: Delay(MS), then writes the timer ticks that passed to standard output.
// Run at full speed it must neither stop with a division error nor return early.

#include "platform/console/console.h"
#include "platform/dos/memareas.h"
#include "platform/numtext.h"
#include "platform/program.h"

int ProgramMain() {
  u32 ms = 0;
  ShortString arg = ParamStr(1);
  for (int i = 0; i < arg.Length(); ++i) ms = ms * 10 + (arg[i] - '0');
  Crt::ConsoleInit();
  u16 before = BiosData::TicksLow();
  Crt::Delay(static_cast<u16>(ms));
  u16 after = BiosData::TicksLow();
  WriteLn(Dec(ms) + " " + Dec(static_cast<u16>(after - before)));
  return 0;
}
