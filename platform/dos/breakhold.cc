// Breaks held on DOS: INT 23h and INT 1Bh taken by handlers that only note the break
// (breakhold.asm); the vectors go back at the program's end.

#include "platform/breakhold.h"

#include "platform/dos/vectors.h"
#include "platform/program.h"

extern "C" void HoldCtrlC();
extern "C" void HoldBreakKey();
extern "C" volatile unsigned char BreakNoted;

namespace {

constexpr u8 kBreakKey = 0x1B;
constexpr u8 kCtrlC = 0x23;

u32 breakKeyOld, ctrlCOld;

void Release() {
  SetIntVec(kBreakKey, breakKeyOld);
  SetIntVec(kCtrlC, ctrlCOld);
}

}  // namespace

void HoldBreaks() {
  static bool holding;
  if (holding) return;
  holding = true;
  BreakNoted = 0;
  ctrlCOld = GetIntVec(kCtrlC);
  breakKeyOld = GetIntVec(kBreakKey);
  SetIntVec(kCtrlC, OwnFarPointer(reinterpret_cast<const void*>(&HoldCtrlC)));
  SetIntVec(kBreakKey, OwnFarPointer(reinterpret_cast<const void*>(&HoldBreakKey)));
  AddExitProc(Release);
}

bool BreakHeld() { return BreakNoted != 0; }
