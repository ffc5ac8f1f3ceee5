// The host entry point: hands the arguments to the run time and runs the program.

#include "platform/program.h"

void SetProgramArguments(int argc, char** argv);

int main(int argc, char** argv) {
  SetProgramArguments(argc, argv);
  Halt(static_cast<u8>(ProgramMain()));
}
