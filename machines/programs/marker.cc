// MARKER: a stand-in for a tool in the DOSBox test. It writes its own path into
// C:\RAN.TXT, so that the test sees which drive the menu started it from, and leaves
// the screen in text mode as set-up programs do: the menu seen afterwards must be one
// that started afresh and drew its title, not the old picture. When C:\TAKEDISK exists
// it also takes A:\KERBEL.EXE away, as an operator who swaps the boot floppy does, so
// that the fresh copy cannot start and the waiting one must make its screen anew.

#include "platform/dos/regs.h"
#include "platform/files.h"
#include "platform/program.h"

int ProgramMain() {
  File f;
  Rewrite(f, "C:\\RAN.TXT");
  ShortString me = ParamStr(0);
  BlockWrite(f, me.Data(), static_cast<u16>(me.Length()));
  Close(f);
  bool written = IOResult() == 0;
  FileMode = 0;
  Reset(f, "C:\\TAKEDISK");
  if (IOResult() == 0) {
    Close(f);
    Rename("A:\\KERBEL.EXE", "A:\\KERBEL.OFF");
    written = IOResult() == 0 && written;
  }
  Regs r;
  InitRegs(r);
  r.ax = 0x0003;  // 80 x 25 colour text
  IntCall(0x10, &r, &r);
  return written ? 0 : 1;
}
