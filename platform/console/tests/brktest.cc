// BRKTEST: waits for keys until Ctrl-Break ends it (exit code 255 expected).
//   BRKTEST K  polls KeyPressed, reading what it reports, as the selection menu does
//   BRKTEST R  waits inside ReadKey
// An exit procedure writes BRKEXIT.TXT, so the test sees that Halt ran them.

#include "platform/console/console.h"
#include "platform/files.h"
#include "platform/program.h"

namespace {

void NoteExit() {
  File f;
  Rewrite(f, "BRKEXIT.TXT");
  BlockWrite(f, "exit procedure\r\n", 16);
  Close(f);
}

}  // namespace

int ProgramMain() {
  Crt::ConsoleInit();
  AddExitProc(NoteExit);
  bool poll = ParamStr(1) == "K";
  Crt::WriteLn(poll ? "polling KeyPressed" : "waiting in ReadKey");
  for (;;) {
    if (poll) {
      if (Crt::KeyPressed()) Crt::ReadKey();
    } else {
      Crt::ReadKey();
    }
  }
}
