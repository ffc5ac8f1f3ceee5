// BRKTEST: waits for keys until Ctrl-Break ends it (exit code 255 expected).
//   BRKTEST K  polls KeyPressed, reading what it reports, as the selection menu does
//   BRKTEST R  waits inside ReadKey
//   BRKTEST I  raises INT 1Bh itself before it polls
// For K and R a timer-tick handler raises the break half a second later, from interrupt
// time, as the keyboard would. Each key read is shown as its code. An exit procedure
// writes BRKEXIT.TXT and puts the timer vector back, so the test sees that Halt ran them.

#include "platform/console/console.h"
#include "platform/dos/farmem.h"
#include "platform/dos/regs.h"
#include "platform/dos/vectors.h"
#include "platform/exec/critical.h"
#include "platform/files.h"
#include "platform/numtext.h"
#include "platform/program.h"

extern "C" void BreakSoonHandler();
extern "C" volatile u16 BreakSoonTicks;
extern "C" volatile u32 BreakSoonOld;

namespace {

constexpr u8 kTimerTick = 0x1C;

void End() {
  if (BreakSoonOld != 0)
    SetIntVec(kTimerTick, BreakSoonOld);
  File f;
  Rewrite(f, "BRKEXIT.TXT");
  BlockWrite(f, "exit procedure\r\n", 16);
  Close(f);
}

void BreakInHalfASecond() {
  BreakSoonOld = GetIntVec(kTimerTick);
  BreakSoonTicks = 9;
  SetIntVec(kTimerTick, OwnFarPointer(reinterpret_cast<const void*>(&BreakSoonHandler)));
}

}  // namespace

int ProgramMain() {
  InstallCriticalErrorHandler();
  Crt::ConsoleInit();
  ShortString mode = ParamStr(1);
  if (mode == "I") {
    Regs r;
    InitRegs(r);
    IntCall(0x1B, &r, &r);
  } else {
    BreakInHalfASecond();
  }
  AddExitProc(End);
  bool poll = mode != "R";
  Crt::WriteLn(poll ? "polling KeyPressed" : "waiting in ReadKey");
  for (;;) {
    if (poll && !Crt::KeyPressed()) continue;
    Crt::Write(Dec(static_cast<u8>(Crt::ReadKey())) + " ");
  }
}
