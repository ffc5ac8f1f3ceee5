// BRKHOST: stands in for what handled breaks before the program under test was started.
// It puts counting handlers on INT 1Bh and INT 23h, runs the program named by its first
// parameter (with the rest as its command tail), puts the vectors back and writes
// "host KEYBREAKS CTRLCS" to standard output: how many breaks reached it.
//   BRKHOST /N PROGRAM ...  null vectors (0000:0000) instead of the counters, as a DOS
//                           that installs no handler of its own would leave them;
//                           "host null" afterwards

#include "platform/numtext.h"
#include "platform/dos/vectors.h"
#include "platform/exec/exec.h"
#include "platform/program.h"

extern "C" void CountKeyBreak();
extern "C" void CountCtrlC();
extern "C" volatile u16 KeyBreakCalls;
extern "C" volatile u16 CtrlCCalls;

int ProgramMain() {
  bool null = ParamStr(1) == "/N";
  int first = null ? 2 : 1;
  u32 oldKey = GetIntVec(0x1B);
  u32 oldCtrlC = GetIntVec(0x23);
  SetIntVec(0x1B, null ? 0 : OwnFarPointer(reinterpret_cast<const void*>(&CountKeyBreak)));
  SetIntVec(0x23, null ? 0 : OwnFarPointer(reinterpret_cast<const void*>(&CountCtrlC)));
  ShortString tail;
  for (int i = first + 1; i <= ParamCount(); ++i) tail.Append(' ').Append(ParamStr(i));
  Exec(ParamStr(first), tail);
  SetIntVec(0x1B, oldKey);
  SetIntVec(0x23, oldCtrlC);
  if (null)
    WriteLn("host null");
  else
    WriteLn(ShortString("host ") + Dec(KeyBreakCalls) + " " + Dec(CtrlCCalls));
  return 0;
}
