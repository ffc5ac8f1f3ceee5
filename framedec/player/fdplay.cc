// FDPLAY: plays a FLI or FLC animation on the VGA through the frame decoder image,
// loaded from FRAMEDEC.EXE at run time: the way a player uses the image.
//
//   FDPLAY ANIMATION [/D:FRAMEDEC.EXE] [/H:n] [/N:n] [/T]
//
// The player itself (framedec/player/player.h) runs on the machine of
// platform/player/device.h and the routines of FRAMEDEC.EXE (routines_dos.cc); this
// file is its command line, its lines and its exit code.
//   /D: the frame decoder image (default: FRAMEDEC.EXE beside FDPLAY.EXE)
//   /H: hold at frame n (paused) until Space or Escape
//   /N: end after n frames have been shown
//   /T: after the end, print the time each frame took to read, check (the chunk walk),
//       decode and copy, and the share of the frame interval left idle
// Exit codes: 0 ended by Escape or /N, 1 usage, 2 the animation cannot be opened,
// 3 not a FLIC file it can play, 4 not enough memory, 5 no frame decoder image,
// 6 a read error.

#include "framedec/player/player.h"
#include "platform/program.h"

int ProgramMain() {
  FdPlay::Options o;
  if (!FdPlay::ParseOptions(ParamCount(), ParamStr, &o)) {
    WriteLn(FdPlay::UsageLine(0));
    WriteLn(FdPlay::UsageLine(1));
    return FdPlay::kUsage;
  }
  AddExitProc(FdPlay::Restore);
  FdPlay::Figures f;
  FdPlay::Outcome outcome = FdPlay::Play(o, &f);
  if (!outcome.line.Empty()) WriteLn(outcome.line);
  if (outcome.code == FdPlay::kEnded && o.timing) {
    ShortString lines[3];
    int n = FdPlay::FigureLines(o.animation, f, lines);
    for (int i = 0; i < n; ++i) WriteLn(lines[i]);
  }
  return outcome.code;
}
