// Program execution (INT 21h function 4Bh) and the INT 24h handler's note on DOS.

#include "platform/exec/device.h"

#include "platform/dos/farmem.h"
#include "platform/dos/memareas.h"
#include "platform/dos/regs.h"
#include "platform/dos/runtime.h"
#include "platform/dos/vectors.h"
#include "platform/program.h"

extern "C" void CriticalErrorHandler();
extern "C" volatile u16 CriticalErrorNumber;
extern "C" volatile u8 CriticalErrorNoted;

namespace ExecDevice {

namespace {

constexpr u8 kCriticalVector = 0x24;

// The parameter block of function 4Bh, subfunction 0.
struct __attribute__((packed)) ExecParams {
  u16 environment;  // 0: a copy of ours
  u16 tailOffset, tailSegment;
  u16 fcb1Offset, fcb1Segment;
  u16 fcb2Offset, fcb2Segment;
};

u32 savedVector;


u32 OwnHandler() { return OwnFarPointer(reinterpret_cast<const void*>(&CriticalErrorHandler)); }

// Only while the vector is still ours: DOS itself sets it from our PSP when we end, so
// a newer hook is left to that.
void RestoreVector() {
  if (GetIntVec(kCriticalVector) == OwnHandler()) SetIntVec(kCriticalVector, savedVector);
}

}  // namespace

u16 Run(const char* path, const u8* tail) {
  static ExecParams params;
  params.environment = 0;
  params.tailOffset = NearOffset(tail);
  params.tailSegment = DataSegment();
  params.fcb1Offset = Psp::kFcb1;
  params.fcb1Segment = PspSegment;
  params.fcb2Offset = Psp::kFcb2;
  params.fcb2Segment = PspSegment;
  Regs r;
  InitRegs(r);
  r.ax = 0x4B00;  // load and execute; IntCall keeps SS:SP across it
  r.dx = NearOffset(path);
  r.bx = NearOffset(&params);
  ChildRunning = 1;
  u16 status = DosCall(r);
  ChildRunning = 0;
  return status;
}

u8 ExitCode() {
  Regs r;
  InitRegs(r);
  r.ah = 0x4D;  // return code of the last child: AL exit code, AH how it ended
  IntCall(0x21, &r, &r);
  return r.al;
}

void InstallCriticalHandler() {
  static bool installed;
  if (installed) return;
  installed = true;
  savedVector = GetIntVec(kCriticalVector);
  CriticalErrorNoted = 0;
  SetIntVec(kCriticalVector, OwnHandler());
  AddExitProc(RestoreVector);
}

bool TakeCriticalError(u8& number) {
  if (!CriticalErrorNoted) return false;
  CriticalErrorNoted = 0;
  number = static_cast<u8>(CriticalErrorNumber);
  return true;
}

}  // namespace ExecDevice
