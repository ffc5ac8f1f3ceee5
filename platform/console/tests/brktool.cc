// BRKTOOL: a started program with no break handler of its own, as most tools are. It
// writes TOOLEND.TXT when it ends by itself, so a test sees whether DOS ended it.
//   BRKTOOL      waits for a key in DOS function 08h (DOS checks for a break there)
//   BRKTOOL C    raises INT 23h itself, as DOS does when it sees Ctrl-C
//   BRKTOOL B    raises INT 1Bh, as the BIOS does on Ctrl-Break, then asks DOS for the
//                input status (function 0Bh, a break check)
// The exit code is 9 when it ends by itself.

#include "platform/dos/regs.h"
#include "platform/files.h"
#include "platform/program.h"

namespace {

void Dos(u8 function) {
  Regs r;
  InitRegs(r);
  r.ah = function;
  IntCall(0x21, &r, &r);
}

void Raise(u8 vector) {
  Regs r;
  InitRegs(r);
  r.eflags &= ~1u;  // carry clear, as DOS calls it
  IntCall(vector, &r, &r);
}

}  // namespace

int ProgramMain() {
  ShortString mode = ParamStr(1);
  WriteLn(ShortString("tool started ") + mode);
  if (mode == "C") {
    Raise(0x23);
  } else if (mode == "B") {
    Raise(0x1B);
    Dos(0x0B);  // input status
  } else {
    Dos(0x08);  // character input without echo
  }
  File f;
  Rewrite(f, "TOOLEND.TXT");
  BlockWrite(f, "ended by itself\r\n", 17);
  Close(f);
  return 9;
}
