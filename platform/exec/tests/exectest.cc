// EXECTEST: the DOS side of the Exec tests; one line on standard output per run.
//   EXECTEST PATH [WORDS...]  Exec(PATH, " WORDS...") -> "exec PATH DOSERROR EXITCODE"
//   EXECTEST /MEM             "mem BLOCK BUDGET FREE HEAP": the paragraphs of our block,
//                             of our budget (image, data, stack and heap), and the
//                             largest block DOS has left; the bytes of our heap
//   EXECTEST /CRIT            "crit AL MAPPED AFTER": INT 24h raised directly with
//                             "drive not ready" (AL must be 3, fail), the status a failed
//                             call then gets (152), and DosError of a start of a missing
//                             program after another direct INT 24h (2: not a stale 152)

#include "platform/console/console.h"
#include "platform/dos/memareas.h"
#include "platform/dos/regs.h"
#include "platform/dos/runtime.h"
#include "platform/exec/critical.h"
#include "platform/exec/exec.h"
#include "platform/heap.h"
#include "platform/numtext.h"
#include "platform/program.h"

extern "C" u8 __heap_end[];

namespace {

constexpr u16 kFailedByHandler = 83;

u8 RaiseCriticalError(u8 number) {
  Regs r;
  InitRegs(r);
  r.di = number;
  r.ah = 0x00;  // a read error on a disk device
  IntCall(0x24, &r, &r);
  return r.al;
}

}  // namespace

int ProgramMain() {
  InstallCriticalErrorHandler();
  Crt::ConsoleInit();
  ShortString what = ParamStr(1);
  if (what == "/MEM") {
    u16 block = Psp::MemoryTop(PspSegment) - PspSegment;
    u16 budget = static_cast<u16>((reinterpret_cast<u32>(__heap_end) + 15) / 16);
    WriteLn(ShortString("mem ") + Dec(block) + " " + Dec(budget) + " " + Dec(LargestFreeBlock()) +
            " " + Dec(MaxAvail()));
    return 0;
  }
  if (what == "/CRIT") {
    u8 al = RaiseCriticalError(2);
    u16 mapped = StatusAfterFailure(kFailedByHandler);
    RaiseCriticalError(2);
    Exec("C:\\MISSING.EXE", "");
    WriteLn(ShortString("crit ") + Dec(al) + " " + Dec(mapped) + " " + Dec(DosError));
    return 0;
  }
  ShortString tail;
  for (int i = 2; i <= ParamCount(); ++i) tail.Append(' ').Append(ParamStr(i));
  Exec(what, tail);
  // A break that the started program met was its own: were one noted for us, this check
  // would end us with 255 instead of the report.
  Crt::KeyPressed();
  u16 status = DosError;
  WriteLn(ShortString("exec ") + what + " " + Dec(status) + " " + Dec(status == 0 ? DosExitCode() : 0));
  return 0;
}
