// The console's machine on DOS: the BIOS video and keyboard services, the text page in
// memory, the break handler and the timer ticks of the BIOS data area.

#include "platform/console/device.h"

#include "platform/console/textfont.h"
#include "platform/console/ticks.h"
#include "platform/dos/farmem.h"
#include "platform/dos/memareas.h"
#include "platform/dos/regs.h"
#include "platform/dos/vectors.h"
#include "platform/program.h"

extern "C" void BreakKeyHandler();
extern "C" void BreakCtrlCHandler();
extern "C" volatile u8 BreakFlag;
extern "C" u32 BreakKeyOld;    // the vectors the handlers pass a started program's break to
extern "C" u32 BreakCtrlCOld;
extern "C" u32 BreakSda;  // where the keyboard's handler reads the current PSP

namespace TextDevice {

namespace {

constexpr u8 kBiosBreakPressed = 0x80;  // in the BIOS break flag
constexpr u16 kColourText = 0xB800;
constexpr u16 kMonoText = 0xB000;

// The vectors the handlers take: Ctrl-Break from the BIOS, and Ctrl-C when DOS sees one,
// which DOS would otherwise answer by ending the program without our exit procedures.
constexpr u8 kBreakKey = 0x1B;
constexpr u8 kCtrlC = 0x23;

u16 textSegment = kColourText;

u8 VideoMode() {
  Regs r;
  InitRegs(r);
  r.ah = 0x0F;  // current video mode
  IntCall(0x10, &r, &r);
  return r.al & 0x7F;  // bit 7: the screen was not cleared at the last mode set
}

u16 CellOffset(u8 column, u8 row) {
  return BiosData::PageOffset() + (row * kColumns + column) * 2;
}

u32 Own(void (*handler)()) { return OwnFarPointer(reinterpret_cast<const void*>(handler)); }

// At the program's end. INT 23h is put back only while it is still ours: DOS itself sets
// it from our PSP when we end, so a newer hook is left to that. INT 1Bh, which DOS leaves
// alone, always gets the vector found at installation back, also when a resident program
// hooked it after us: that handler passes breaks on to ours (as a resident handler does)
// or it lies in memory already given back (a tool that ended without unhooking); either
// way, kept, the next Ctrl-Break would jump into freed memory. Unhooking the resident is
// the only safe choice.
void RemoveBreakHandler() {
  SetIntVec(kBreakKey, BreakKeyOld);
  if (GetIntVec(kCtrlC) == Own(&BreakCtrlCHandler)) SetIntVec(kCtrlC, BreakCtrlCOld);
}

}  // namespace

void EnsureColourText() {
  u8 mode = VideoMode();
  if (mode != 2 && mode != 3 && mode != 7) {
    Regs r;
    InitRegs(r);
    r.ax = 0x0003;  // set mode 3: 80 x 25 colour text
    IntCall(0x10, &r, &r);
    mode = 3;
  }
  textSegment = mode == 7 ? kMonoText : kColourText;
}

u8 AttributeAtCursor() {
  Regs r;
  InitRegs(r);
  r.ah = 0x08;  // read character and attribute at the cursor
  r.bh = BiosData::ActivePage();
  IntCall(0x10, &r, &r);
  return r.ah;
}

u16 ReadCell(u8 column, u8 row) { return ReadFar16(textSegment, CellOffset(column, row)); }

void WriteCell(u8 column, u8 row, u16 cell) { WriteFar16(textSegment, CellOffset(column, row), cell); }

void GetCursor(u8& column, u8& row) {
  Regs r;
  InitRegs(r);
  r.ah = 0x03;  // cursor position
  r.bh = BiosData::ActivePage();
  IntCall(0x10, &r, &r);
  column = r.dl;
  row = r.dh;
}

void SetCursor(u8 column, u8 row) {
  Regs r;
  InitRegs(r);
  r.ah = 0x02;  // set cursor position
  r.bh = BiosData::ActivePage();
  r.dh = row;
  r.dl = column;
  IntCall(0x10, &r, &r);
}

bool KeyWaiting() {
  Regs r;
  InitRegs(r);
  r.ah = 0x01;  // keystroke status: zero flag clear when a key waits
  IntCall(0x16, &r, &r);
  return !r.Zero();
}

u16 NextKey() {
  Regs r;
  InitRegs(r);
  r.ah = 0x00;  // read keystroke (extended keys as 0 and their scan code)
  IntCall(0x16, &r, &r);
  return r.ax;
}

void FlushTypeAhead() {
  // The BIOS buffer is emptied first: a Ctrl-C among its keys is a key like any other,
  // whereas DOS, which checks for a break at the call's entry, would take it for one,
  // echo "^C" into the screen and raise INT 23h. Emptied in place rather than read
  // out, so that no keyboard call is made for keys nobody reads.
  BiosData::DropKeys();
  Regs r;
  InitRegs(r);
  r.ah = 0x0C;  // flush the type-ahead buffer, then run input function AL
  r.al = 0x02;  // not an input function: nothing is read
  IntCall(0x21, &r, &r);
}

void InstallBreakHandler() {
  static bool installed;
  if (installed) return;
  installed = true;
  BreakFlag = 0;
  Regs r;
  InitRegs(r);
  r.ax = 0x5D06;  // address of the swappable data area in DS:SI (DOS 3.0 and later)
  IntCall(0x21, &r, &r);
  BreakSda = r.Carry() ? 0 : static_cast<u32>(r.ds) << 16 | r.si;
  BreakKeyOld = GetIntVec(kBreakKey);
  BreakCtrlCOld = GetIntVec(kCtrlC);
  SetIntVec(kBreakKey, Own(&BreakKeyHandler));
  SetIntVec(kCtrlC, Own(&BreakCtrlCHandler));
  AddExitProc(RemoveBreakHandler);
}

bool TakeBreak() {
  if (!BreakFlag) return false;
  BreakFlag = 0;
  return true;
}

bool TakeStartBreak() {
  bool flagged = BiosData::BreakFlag() & kBiosBreakPressed;
  return TakeBreak() || flagged;
}

void ForgetBreak() {
  BreakFlag = 0;
  BiosData::SetBreakFlag(BiosData::BreakFlag() & ~kBiosBreakPressed);
}

void Wait(u16 ms) {
  u16 changes = TickChangesForDelay(ms);
  u16 last = BiosData::TicksLow();
  while (changes > 0) {
    u16 now = BiosData::TicksLow();
    if (now != last) {  // counting changes, not differences, passes midnight safely
      last = now;
      --changes;
    }
  }
}

void LoadGlyphs(u8 first, u16 count, const u8* glyphs) {
  Regs r;
  InitRegs(r);  // ES: our segment, which holds the glyphs
  r.ax = 0x1110;  // load user font into the character generator, for the mode in force
  r.bh = kTextFontRows;  // bytes a glyph
  r.bl = 0;              // character generator block 0, the one the screen shows
  r.cx = count;
  r.dx = first;
  r.bp = NearOffset(glyphs);
  IntCall(0x10, &r, &r);
}

}  // namespace TextDevice
