// The exit procedures that Halt runs, last registered first, in both builds.

#include "platform/program.h"

namespace {

constexpr int kMaxExitProcs = 8;
ExitProc exitProcs[kMaxExitProcs];
int exitProcCount;

}  // namespace

bool AddExitProc(ExitProc proc) {
  if (exitProcCount == kMaxExitProcs) return false;
  exitProcs[exitProcCount++] = proc;
  return true;
}

void RunExitProcs() {
  while (exitProcCount > 0) exitProcs[--exitProcCount]();
}
