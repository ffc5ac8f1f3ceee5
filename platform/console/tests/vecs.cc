// VECS: writes the vectors that the console and the critical-error handler take
// (1Bh, 23h, 24h) and the timer tick the break test borrows (1Ch) to standard output as SSSS:OOOO, one a line.

#include "platform/console/tests/dec.h"
#include "platform/dos/regs.h"
#include "platform/program.h"

int ProgramMain() {
  const u8 vectors[] = {0x1B, 0x1C, 0x23, 0x24};
  for (u8 n : vectors) {
    Regs r;
    InitRegs(r);
    r.ah = 0x35;  // get interrupt vector
    r.al = n;
    IntCall(0x21, &r, &r);
    WriteLn(Hex(n, 2) + " " + Hex(r.es, 4) + ":" + Hex(r.bx, 4));
  }
  return 0;
}
