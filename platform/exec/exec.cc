// Exec and the critical-error rule, the same in both builds over ExecDevice.

#include "platform/exec/exec.h"

#include "platform/exec/critical.h"
#include "platform/exec/device.h"
#include "platform/exec/tail.h"

u16 DosError;

namespace {
constexpr u16 kCriticalErrorBase = 150;
}

void BuildCommandTail(const ShortString& text, u8* out) {
  int n = text.Length() < kMaxTailText ? text.Length() : kMaxTailText;
  out[0] = static_cast<u8>(n);
  for (int i = 0; i < n; ++i) out[1 + i] = static_cast<u8>(text[i]);
  out[1 + n] = '\r';
}

void InstallCriticalErrorHandler() { ExecDevice::InstallCriticalHandler(); }

void ClearCriticalError() {
  u8 number;
  ExecDevice::TakeCriticalError(number);
}

u16 StatusAfterFailure(u16 dosError) {
  u8 number;
  // The code DOS gives for a failed critical error (83) says nothing about its cause;
  // the handler's note does.
  if (ExecDevice::TakeCriticalError(number)) return kCriticalErrorBase + number;
  return dosError;
}

void Exec(const ShortString& path, const ShortString& commandTail) {
  static u8 tail[kMaxTailText + 2];  // DOS reads it from our segment during the start
  BuildCommandTail(commandTail, tail);
  ClearCriticalError();  // one that a program met earlier is not this start's
  u16 code = ExecDevice::Run(path.CStr(), tail);
  DosError = code == 0 ? 0 : StatusAfterFailure(code);
}

u8 DosExitCode() { return ExecDevice::ExitCode(); }
