// ENVTOOL: a stand-in for a tool that reads the settings AUTOEXEC.BAT made (SET, PATH),
// started from the menu. In 80 x 25 text it shows the path it was started under and
// every string of the environment DOS gave it, one a line, then waits for a key and ends.

#include "platform/dos/farmem.h"
#include "platform/dos/memareas.h"
#include "platform/dos/regs.h"
#include "platform/dos/runtime.h"
#include "platform/program.h"

int ProgramMain() {
  Regs r;
  InitRegs(r);
  r.ax = 0x0003;  // 80 x 25 colour text, as the tools' own screens are
  IntCall(0x10, &r, &r);
  WriteLn(ShortString("Environment tool ") + ParamStr(0));
  const u16 env = Psp::Environment(PspSegment);
  // The strings end at an empty one; a line shows at most a ShortString of each.
  for (u16 at = 0; env != 0 && ReadFar8(env, at) != 0;) {
    ShortString line("  ");
    for (; ReadFar8(env, at) != 0; ++at)
      if (line.Length() < 250) line.Append(static_cast<char>(ReadFar8(env, at)));
    ++at;
    WriteLn(line);
  }
  WriteLn("Press a key to end.");
  InitRegs(r);
  r.ah = 0x07;  // DOS: wait for a key, no echo
  IntCall(0x21, &r, &r);
  return 0;
}
