// The host entry point: hands the arguments to the run time and runs the program.

#include <signal.h>

#include "platform/program.h"

void SetProgramArguments(int argc, char** argv);

int main(int argc, char** argv) {
  // Output whose reader has gone must not end the program: DOS has no such signal,
  // and a program killed half-way (between a rename and a copy, say) loses work.
  // A write to a closed pipe then just fails, as a message that nobody reads.
  ::signal(SIGPIPE, SIG_IGN);
  SetProgramArguments(argc, argv);
  Halt(static_cast<u8>(ProgramMain()));
}
