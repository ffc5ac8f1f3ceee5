// VECS: writes the vectors that the console and the critical-error handler take
// (1Bh, 23h, 24h) and the timer tick the break test borrows (1Ch) to standard output as SSSS:OOOO, one a line.

#include "platform/dos/vectors.h"
#include "platform/numtext.h"
#include "platform/program.h"

int ProgramMain() {
  const u8 vectors[] = {0x1B, 0x1C, 0x23, 0x24};
  for (u8 n : vectors) {
    u32 v = GetIntVec(n);
    WriteLn(Hex(n, 2) + " " + Hex(static_cast<u16>(v >> 16), 4) + ":" + Hex(static_cast<u16>(v), 4));
  }
  return 0;
}
