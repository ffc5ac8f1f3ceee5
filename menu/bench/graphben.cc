// GRAPHBEN: times the menu's own drawing steps on the machine it runs on and writes the
// figures to BENCH.TXT, one line per step: its name, its time in 1/65536 of a BIOS
// timer tick, and "ok" or the GraphResult it left. The steps are those of a start
// (title, frame, list), one highlight move, the error bar and the frame drawn again
// after it, as a failed launch leaves the screen (steps.h).
//
// Time is the BIOS tick count plus the timer chip's channel 0, set to the rate
// generator with the BIOS's period so that it counts down linearly once a tick.

#include "menu/bench/steps.h"
#include "menu/kerbel.h"
#include "platform/dos/farmem.h"
#include "platform/dos/memareas.h"
#include "platform/files.h"
#include "platform/graph/graph.h"
#include "platform/numtext.h"
#include "platform/program.h"

namespace {

constexpr u16 kPitChannel0 = 0x40, kPitMode = 0x43, kPicCommand = 0x20;

void StartFineTimer() {
  asm volatile("cli");
  OutPort8(kPitMode, 0x34);  // channel 0, low and high byte, rate generator
  OutPort8(kPitChannel0, 0);  // 65536: the BIOS's period
  OutPort8(kPitChannel0, 0);
  asm volatile("sti");
}

// The time in 1/65536 tick, modulo 2^32.
u32 FineTime() {
  asm volatile("cli");
  OutPort8(kPitMode, 0);  // latch channel 0
  u16 count = InPort8(kPitChannel0);
  count |= u16(InPort8(kPitChannel0)) << 8;
  OutPort8(kPicCommand, 0x0A);  // read the request register next
  bool tickWaiting = InPort8(kPicCommand) & 1;
  u32 ticks = BiosData::TicksLow();
  asm volatile("sti");
  // The count has wrapped while the tick's interrupt still waits: one tick further.
  if (tickWaiting && count >= 0x8000) ++ticks;
  return ticks << 16 | u16(-count);
}

File report;
u32 stepStart;

void Begin() { stepStart = FineTime(); }

void End(const char* name) {
  u32 took = FineTime() - stepStart;
  int status = GraphResult();
  ShortString line(name);
  line.Append(' ');
  line.Append(Dec(took));
  if (status == grOk) {
    line.Append(" ok");
  } else {
    line.Append(" -");
    line.Append(Dec(u32(-status)));
  }
  line.Append("\r\n");
  BlockWrite(report, line.Data(), u16(line.Length()));
}

}  // namespace

int ProgramMain() {
  Rewrite(report, "BENCH.TXT");
  if (IOResult()) return 1;
  StartFineTimer();
  RegisterLinkedGraphics();
  Begin();
  StartGraphics();
  End("start");
  for (const BenchStep& s : kBenchSteps) {
    Begin();
    s.draw();
    End(s.name);
  }
  CloseGraph();
  Close(report);
  return IOResult() ? 1 : 0;
}
