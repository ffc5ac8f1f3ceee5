// TAILNOTE: a stand-in tool for the tests of the operator's menus. It writes its own
// path, a "|" and the command tail exactly as DOS handed it over (the PSP's bytes) into
// C:\RAN.TXT, then leaves the screen in text mode as a tool does: the menu seen after it
// must be a fresh copy that drew its title anew.

#include "platform/dos/memareas.h"
#include "platform/dos/regs.h"
#include "platform/dos/runtime.h"
#include "platform/files.h"
#include "platform/program.h"

int ProgramMain() {
  ShortString note = ParamStr(0);
  note.Append('|');
  const u8 length = Psp::TailLength(PspSegment);
  for (u16 i = 0; i < length && i < 127; ++i) note.Append(static_cast<char>(Psp::TailByte(PspSegment, i)));
  File f;
  Rewrite(f, "C:\\RAN.TXT");
  BlockWrite(f, note.Data(), static_cast<u16>(note.Length()));
  Close(f);
  const bool written = IOResult() == 0;
  Regs r;
  InitRegs(r);
  r.ax = 0x0003;  // 80 x 25 colour text
  IntCall(0x10, &r, &r);
  return written ? 0 : 1;
}
