// Holding breaks while a program changes files, so that none leaves them half-done.
// From HoldBreaks() to the program's end, a Ctrl-C or Ctrl-Break (DOS) or SIGINT, SIGTERM
// or SIGHUP (Linux) no longer ends the program: it is noted, and the program asks
// BreakHeld() between its steps and finishes or undoes the step it is in. On DOS the
// taken vectors go back at the end (an exit procedure).
#pragma once

void HoldBreaks();
bool BreakHeld();  // a break has come since HoldBreaks
