// MARKER: a stand-in for a tool in the DOSBox test. It writes its own path into
// C:\RAN.TXT, so that the test sees which drive the menu started it from, and leaves
// the screen in text mode as set-up programs do: the menu seen afterwards must be one
// that started afresh and drew its title, not the old picture.

#include "platform/dos/regs.h"
#include "platform/files.h"
#include "platform/program.h"

int ProgramMain() {
  File f;
  Rewrite(f, "C:\\RAN.TXT");
  ShortString me = ParamStr(0);
  BlockWrite(f, me.Data(), static_cast<u16>(me.Length()));
  Close(f);
  Regs r;
  InitRegs(r);
  r.ax = 0x0003;  // 80 x 25 colour text
  IntCall(0x10, &r, &r);
  return IOResult() == 0 ? 0 : 1;
}
