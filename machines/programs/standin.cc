// STANDIN: a stand-in for the five tools of the menu, on the hard disk of the bench and
// of `make boot`. In 80 x 25 text it shows the path it was started under and the
// memory a program gets at this point (its own block plus the largest one DOS has left),
// then waits for a key and ends. Each copy of the menu that waits beneath it costs that
// much, so the figure falls by the same amount at every launch in a chain.

#include "platform/dos/memareas.h"
#include "platform/dos/regs.h"
#include "platform/dos/runtime.h"
#include "platform/numtext.h"
#include "platform/program.h"

int ProgramMain() {
  Regs r;
  InitRegs(r);
  r.ax = 0x0003;  // 80 x 25 colour text, as the tools' own screens are
  IntCall(0x10, &r, &r);
  u16 own = Psp::MemoryTop(PspSegment) - PspSegment;
  u32 free = static_cast<u32>(own) + LargestFreeBlock();
  WriteLn(ShortString("Stand-in tool ") + ParamStr(0));
  WriteLn(ShortString("free for a program: ") + Dec(free) + " paragraphs");
  WriteLn("Press a key to end.");
  InitRegs(r);
  r.ah = 0x07;  // DOS: wait for a key, no echo
  IntCall(0x21, &r, &r);
  return 0;
}
