// The player's machine on DOS: memory blocks from DOS, far bytes through FS and block
// copies, the VGA, channel 0 of the timer chip as the fine clock, the BIOS keyboard and
// a break handler of our own. The retrace wait, the far fill, the break handler and
// the clock are assembly routines (machine.h).
#include "platform/player/device.h"

#include "platform/dos/farblocks.h"
#include "platform/dos/farmem.h"
#include "platform/dos/regs.h"
#include "platform/dos/runtime.h"
#include "platform/dos/vectors.h"
#include "platform/player/dos/machine.h"
#include "platform/video/dos/vga_device.h"

namespace PlayerDevice {
namespace {

Video::VgaDevice Vga;

constexpr u8 kTimerMode2 = 0x34, kTimerMode3 = 0x36;  // channel 0, low then high byte
u8 FoundTimerMode = kTimerMode3;
bool ClockRuns;
u32 LastClock;  // the time Clock gave last
u32 BreakVector;  // the BIOS Ctrl-Break vector before ours, 0 while ours is not set

// Channel 0 in `control`'s mode with the BIOS's period of 65536 counts: the clock
// still ticks 18.2 times a second. In mode 2 (rate generator) the counter steps down
// by one, so that PitClock can read it.
void SetTimerMode(u8 control) {
  OutPort8(0x43, control);
  OutPort8(0x40, 0);
  OutPort8(0x40, 0);
}

// The control word of channel 0's mode as the chip's read-back command reports it
// (8254 and later): mode 2 or 3 with the counter loaded low byte then high byte.
// Where the report does not read as that (an 8253 knows no read-back; a BIOS may have
// left another mode), mode 3, the BIOS's own.
u8 TimerModeFound() {
  OutPort8(0x43, 0xE2);  // read back: the status of channel 0, not its count
  u8 status = InPort8(0x40);
  u8 mode = (status >> 1) & 0x03;  // modes 6 and 7 are 2 and 3 again
  bool loHi = (status & 0x30) == 0x30, binary = (status & 0x01) == 0;
  if (!loHi || !binary || (mode != 2 && mode != 3)) return kTimerMode3;
  return mode == 2 ? kTimerMode2 : kTimerMode3;
}

}  // namespace

u16 Allocate(u16 paragraphs) { return DosMemory::Allocate(paragraphs); }
u16 Largest() { return LargestFreeBlock(); }

u8 Get8(u16 segment, u16 offset) { return ReadFar8(segment, offset); }
u16 Get16(u16 segment, u16 offset) { return ReadFar16(segment, offset); }
void Put8(u16 segment, u16 offset, u8 value) { WriteFar8(segment, offset, value); }
void Read(u16 segment, u16 offset, u8* out, u16 count) {
  CopyFar(DataSegment(), NearOffset(out), segment, offset, count);
}
void Copy(u16 toSegment, u16 toOffset, u16 fromSegment, u16 fromOffset, u16 count) {
  CopyFar(toSegment, toOffset, fromSegment, fromOffset, count);
}
void Fill(u16 segment, u16 offset, u16 count, u8 value) {
  FarFillBlock fill{offset, segment, count, value};
  FarFill(&fill);
}
void Scatter(u16 segment, const u32* offsets, const u8* values, u16 count) {
  FarScatterBlock scatter{segment, NearOffset(offsets),
                          NearOffset(values), count};
  FarScatter(&scatter);
}
u16 ReadFile(File& file, u16 segment, u16 offset, u16 count) {
  return DosMemory::ReadFar(file, segment, offset, count);
}

Video::Device& Screen(u16 frameSegment) {
  Vga.SetFrame(frameSegment);
  return Vga;
}
void WaitRetrace() { ::WaitRetrace(); }
void TextMode() {
  Regs r;
  InitRegs(r);
  r.ax = 0x0003;  // AH = 0: set mode
  IntCall(0x10, &r, &r);
}

void StartClock() {
  FoundTimerMode = TimerModeFound();
  SetTimerMode(kTimerMode2);
  ClockRuns = true;
  LastClock = PitClock();
}
void StopClock() {
  if (ClockRuns) SetTimerMode(FoundTimerMode);
  ClockRuns = false;
}
// Never a step back: where an emulator raises the timer's interrupt request later than
// its counter wraps, a read just after the wrap misses the tick the BIOS has not
// counted yet and comes out up to one tick (65536 counts) early, which would make an
// interval of nearly 2^32 counts. Such a read gives the last time again.
u32 Clock() {
  u32 now = PitClock();
  u32 back = LastClock - now;
  if (back != 0 && back <= 0x10000) return LastClock;
  return LastClock = now;
}

void HookBreak() {
  BreakVector = GetIntVec(0x1B);
  u32 handler = OwnFarPointer(reinterpret_cast<const void*>(&BreakHandler));
  SetIntVec(0x1B, handler);
  SetIntVec(0x23, handler);  // DOS puts this one back from the program prefix
}
void UnhookBreak() {
  if (BreakVector) SetIntVec(0x1B, BreakVector);
  BreakVector = 0;
}
bool TakeBreak() {
  if (!BreakSeen) return false;
  BreakSeen = 0;
  return true;
}
bool ReadKey(u16* key) {
  Regs r;
  InitRegs(r);
  r.ah = 0x01;
  IntCall(0x16, &r, &r);
  if (r.Zero()) return false;
  InitRegs(r);
  r.ah = 0x00;
  IntCall(0x16, &r, &r);
  *key = r.ax;
  return true;
}

}  // namespace PlayerDevice
