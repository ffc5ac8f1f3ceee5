// What Exec and the critical-error rule need from the machine: DOS program execution and
// the note that the critical-error handler leaves. DOS drives the real services; the host
// twin simulates a table of drives and programs (host/exec_twin.h).
#pragma once

#include "platform/types.h"

namespace ExecDevice {

// Loads and runs the program; tail is the length byte, the text and CR. 0 when it ran,
// the DOS error code otherwise.
u16 Run(const char* path, const u8* tail);
u8 ExitCode();

void InstallCriticalHandler();
// True, with the error number, when the handler has failed an operation since the last
// call; the note is cleared.
bool TakeCriticalError(u8& number);

}  // namespace ExecDevice
