// The host's stand-in for DOS program execution, for tests: a table of drives and of the
// files on them decides what each Exec gives, and every attempt is logged. Paths compare
// without regard to case, as DOS names do.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/types.h"

namespace ExecTwin {

enum class Drive {
  Absent,    // no such drive: the start fails with the absent-drive code (15 by default)
  NotReady,  // a removable drive without a medium: a critical error "not ready" (2)
  Ready,
};

// No drives, no files, an empty log, absent drives giving 15.
void Reset();

void SetDrive(char letter, Drive state);
void SetAbsentDriveError(u16 code);  // what DOS reports for a missing drive (15 or 3)

// A program that starts and runs: exitCode is what it ends with, and run (if given) is
// called while it "runs", e.g. to script what a nested copy of the menu does.
// Its drive becomes Ready if it was Absent; its directories exist from then on.
void AddProgram(const char* path, u8 exitCode = 0, std::function<void()> run = nullptr);
// A file that is there but does not start: 11 not an executable, 8 too big for the
// memory left, 5 access denied...
void AddFile(const char* path, u16 startError);
void AddDirectory(const char* path);

struct Attempt {
  std::string path;  // as passed
  std::string tail;  // the tail's text
  u16 code;          // what DOS gave: 0 when it ran, else its error (83 where the
                     // critical-error handler failed it; DosError says why)
};
const std::vector<Attempt>& Log();

// Called at every start as DOS takes it, before it succeeds or fails (e.g. to press
// Ctrl-Break while DOS looks for the program).
void OnAttempt(std::function<void(const std::string& path)> hook);

}  // namespace ExecTwin
