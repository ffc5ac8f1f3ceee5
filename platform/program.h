// What every program of the disk gets from its run time: its parameters, standard
// output, its end. Each program defines ProgramMain; the run time calls it.
#pragma once

#include "platform/shortstr.h"
#include "platform/types.h"

int ProgramMain();

// The parameters, split at characters 0 to 32; ParamStr(0) is the program's own path
// (empty where the system does not report it).
int ParamCount();
ShortString ParamStr(int index);
// The parameter's full length. ParamStr cuts a parameter at 255 characters; only on
// Linux can one be longer (a DOS command tail holds at most 127).
int ParamLength(int index);

// Text to standard output, which may be redirected. WriteLn ends the line with CR LF.
void Write(const ShortString& s);
void WriteLn(const ShortString& s);

// The two box-drawing characters that draw the Enter key ("─┘") as the platform's text
// output shows them: the code page 437 bytes C4 D9 on DOS, UTF-8 on Linux.
extern const char kEnterKeySign[];

// Ends the program at once with the exit code, running the registered exit procedures
// (last registered first) so that taken interrupt vectors go back.
[[noreturn]] void Halt(u8 code);
typedef void (*ExitProc)();
bool AddExitProc(ExitProc proc);

// Runs and forgets the registered exit procedures; Halt calls it before it ends.
void RunExitProcs();
