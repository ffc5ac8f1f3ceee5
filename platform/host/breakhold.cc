// Breaks held on Linux: the signals a terminal or a system shutting down sends to end a
// program are caught and noted. Interrupted system calls are restarted, so a read or
// write in progress completes.

#include "platform/breakhold.h"

#include <signal.h>

namespace {

volatile sig_atomic_t held;

const int kBreakSignals[] = {SIGINT, SIGTERM, SIGHUP};

void Note(int) { held = 1; }

}  // namespace

void HoldBreaks() {
  struct sigaction action = {};
  action.sa_handler = Note;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (int signal : kBreakSignals) sigaction(signal, &action, nullptr);
}

bool BreakHeld() { return held != 0; }
