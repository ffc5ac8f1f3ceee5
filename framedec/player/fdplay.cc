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

namespace {

// The usage lines and the lines of /T, out of line: their strings are not on the stack
// while the animation plays.
[[gnu::noinline]] void WriteUsage() {
  WriteLn(FdPlay::UsageLine(0));
  WriteLn(FdPlay::UsageLine(1));
}

[[gnu::noinline]] void WriteFigures(const ShortString& name, const FdPlay::Figures& f) {
  ShortString line;
  for (int i = 0; FdPlay::FigureLine(i, name, f, &line); ++i) WriteLn(line);
}

}  // namespace

int ProgramMain() {
  FdPlay::Options o;
  if (!FdPlay::ParseOptions(ParamCount(), ParamStr, &o)) {
    WriteUsage();
    return FdPlay::kUsage;
  }
  AddExitProc(FdPlay::Restore);
  FdPlay::Figures f;
  const FdPlay::Outcome& outcome = FdPlay::Play(o, &f);
  if (!outcome.line.Empty()) WriteLn(outcome.line);
  if (outcome.code == FdPlay::kEnded && o.timing) WriteFigures(o.animation, f);
  return outcome.code;
}
