// Starting another program by path and waiting for it to end, with the status of the
// start in DosError, read at once after each call.
#pragma once

#include "platform/shortstr.h"
#include "platform/types.h"

// 0 when the last Exec loaded the program and it ran to its end, whatever its exit code;
// otherwise the DOS error of the failed start (2 file not found, 3 path not found,
// 8 not enough memory, 11 invalid format, 15 invalid drive, ...), or 150 plus the
// critical-error number when the critical-error handler failed it (152: not ready).
extern u16 DosError;

// Runs the program at path (drive and directory included) with the command tail (at most
// 126 characters; more are cut), a copy of this program's environment and this
// program's two file control blocks. Everything else of the program stays as it was.
void Exec(const ShortString& path, const ShortString& commandTail);

// The exit code of the program that the last successful Exec ran.
u8 DosExitCode();
