// FILLMEM P: a resident program that takes the free memory so that the next program
// started gets a block of about P paragraphs. It takes every free block, holes
// included, then gives back from the largest of them P paragraphs plus room for the
// next program's copy of the environment (as large as its own) and the two block
// headers; it stays resident with all of that. It writes "fillmem left F env E"
// to standard output (F: paragraphs of the free block left, E: its own environment's).

#include "platform/dos/memareas.h"
#include "platform/dos/regs.h"
#include "platform/dos/runtime.h"
#include "platform/numtext.h"
#include "platform/program.h"

namespace {

constexpr int kMaxBlocks = 16;

// Allocates paragraphs; the segment, or 0 when DOS refused.
u16 Allocate(u16 paragraphs) {
  Regs r;
  InitRegs(r);
  r.ah = 0x48;
  r.bx = paragraphs;
  return DosCall(r) == 0 ? r.ax : 0;
}

bool Resize(u16 segment, u16 paragraphs) {
  Regs r;
  InitRegs(r);
  r.ah = 0x4A;
  r.es = segment;
  r.bx = paragraphs;
  return DosCall(r) == 0;
}

u16 ParseNumber(const ShortString& s) {
  u16 n = 0;
  for (int i = 0; i < s.Length(); ++i)
    if (s[i] >= '0' && s[i] <= '9') n = static_cast<u16>(n * 10 + (s[i] - '0'));
  return n;
}

}  // namespace

int ProgramMain() {
  u16 program = ParseNumber(ParamStr(1));
  u16 environment = Mcb::BlockParagraphs(Psp::Environment(PspSegment));
  u32 leave = static_cast<u32>(program) + environment + 2;

  u16 largestSegment = 0, largestSize = 0;
  for (int i = 0; i < kMaxBlocks; ++i) {
    u16 size = LargestFreeBlock();
    if (size == 0) break;
    u16 segment = Allocate(size);
    if (segment == 0) break;
    if (size > largestSize) {
      largestSize = size;
      largestSegment = segment;
    }
  }
  u16 left = 0;
  if (largestSize > leave && Resize(largestSegment, static_cast<u16>(largestSize - leave)))
    left = LargestFreeBlock();
  WriteLn(ShortString("fillmem left ") + Dec(left) + " env " + Dec(environment));

  // A resident program's handles stay open: standard output (a file, when redirected)
  // is closed first so that what it says reaches the disk.
  Regs r;
  InitRegs(r);
  r.ah = 0x3E;
  r.bx = 1;
  IntCall(0x21, &r, &r);
  InitRegs(r);
  r.ax = 0x3100;  // terminate and stay resident, exit code 0
  r.dx = static_cast<u16>(Psp::MemoryTop(PspSegment) - PspSegment);
  IntCall(0x21, &r, &r);
  return 1;
}
