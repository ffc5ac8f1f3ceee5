// CONPREP: leaves the screen as a program before the console's might.
//   CONPREP GFX   switches to mode 12h (640 x 480 graphics)
//   CONPREP ATTR  puts the cursor at column 13, row 8 and gives that cell the attribute
//                 CEh (blinking yellow on red), leaving the cursor there

#include "platform/dos/regs.h"
#include "platform/program.h"

int ProgramMain() {
  Regs r;
  InitRegs(r);
  if (ParamStr(1) == "GFX") {
    r.ax = 0x0012;  // set mode 12h
    IntCall(0x10, &r, &r);
    return 0;
  }
  if (ParamStr(1) == "ATTR") {
    r.ah = 0x02;  // set cursor position, page 0
    r.dh = 7;
    r.dl = 12;
    IntCall(0x10, &r, &r);
    InitRegs(r);
    r.ax = 0x0920;  // write a blank with an attribute, the cursor stays
    r.bx = 0x00CE;
    r.cx = 1;
    IntCall(0x10, &r, &r);
    return 0;
  }
  return 1;
}
