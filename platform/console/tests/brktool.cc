// BRKTOOL: a started program with no break handler of its own, as most tools are. It
// writes TOOLEND.TXT when it ends by itself, so a test sees whether DOS ended it.
//   BRKTOOL      waits for a key in DOS function 08h (DOS checks for a break there)
//   BRKTOOL C    raises INT 23h itself, as DOS does when it sees Ctrl-C
//   BRKTOOL B    raises INT 1Bh, as the BIOS does on Ctrl-Break, then asks DOS for the
//                input status (function 0Bh, a break check)
//   BRKTOOL K    waits for a key through the BIOS (INT 16h): DOS sees no break there,
//                and a Ctrl-Break ends the wait with its 0000h key
//   BRKTOOL H    the same with a Ctrl-Break handler of its own (INT 1Bh, which only
//                returns and leaves the BIOS break flag set), put back at the end
// Started without a parameter (as the menu starts tools), it takes the mode from the
// first letter of MODE.TXT beside its own file, when there is one.
// The exit code is 9 when it ends by itself.

#include "platform/dos/regs.h"
#include "platform/dos/vectors.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/program.h"

extern "C" void CountKeyBreak();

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

// The mode of a start without parameters: MODE.TXT beside the program.
ShortString ModeBeside() {
  ShortString dir, name, ext;
  FSplit(ParamStr(0), dir, name, ext);
  File f;
  FileMode = 0;
  Reset(f, dir + "MODE.TXT");
  if (IOResult() != 0) return "";
  char c = 0;
  BlockRead(f, &c, 1);
  Close(f);
  IOResult();
  ShortString mode;
  mode.Append(c);
  return mode;
}

void BiosKey() {
  Regs r;
  InitRegs(r);
  r.ah = 0x00;  // read keystroke
  IntCall(0x16, &r, &r);
}

int ProgramMain() {
  ShortString mode = ParamCount() > 0 ? ParamStr(1) : ModeBeside();
  WriteLn(ShortString("tool started ") + mode);
  if (mode == "C") {
    Raise(0x23);
  } else if (mode == "K") {
    BiosKey();
  } else if (mode == "H") {
    u32 old = GetIntVec(0x1B);
    SetIntVec(0x1B, OwnFarPointer(reinterpret_cast<const void*>(&CountKeyBreak)));
    BiosKey();
    SetIntVec(0x1B, old);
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
