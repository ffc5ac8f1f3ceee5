// Program start and end, parameters and standard output for DOS.

#include "platform/dos/runtime.h"

#include "platform/dos/farmem.h"
#include "platform/dos/regs.h"
#include "platform/program.h"
#include "platform/dos/vectors.h"

u16 PspSegment;
u8 DosMajor;
u8 DosMinor;

namespace {

constexpr u16 kPspEnvironment = 0x2C;  // word: environment segment
constexpr u16 kPspTailLength = 0x80;   // byte: length of the command tail
constexpr u16 kPspTail = 0x81;         // the tail's text, ended by CR

bool IsParamSeparator(u8 c) { return c <= 32; }

// Finds parameter index (1-based) in the command tail; false when there are fewer.
bool FindParam(int index, u16& start, u16& length) {
  u16 end = kPspTail + ReadFar8(PspSegment, kPspTailLength);
  if (end > 0x100) end = 0x100;
  u16 pos = kPspTail;
  for (int found = 0;;) {
    while (pos < end && IsParamSeparator(ReadFar8(PspSegment, pos))) ++pos;
    if (pos >= end) return false;
    start = pos;
    while (pos < end && !IsParamSeparator(ReadFar8(PspSegment, pos))) ++pos;
    if (++found == index) {
      length = pos - start;
      return true;
    }
  }
}

// The program's own path follows the environment's strings from DOS 3.0 on:
// an empty string ends the list, a word count follows, then the ASCIIZ path.
ShortString OwnPath() {
  ShortString path;
  if (DosMajor < 3) return path;
  u16 env = ReadFar16(PspSegment, kPspEnvironment);
  if (env == 0) return path;
  u16 pos = 0;
  while (ReadFar8(env, pos) != 0) {  // skip each NAME=value string
    while (ReadFar8(env, pos) != 0) ++pos;
    ++pos;
  }
  pos += 3;  // the empty string's zero and the count word
  for (u8 c; (c = ReadFar8(env, pos)) != 0 && path.Length() < ShortString::kCapacity; ++pos)
    path.Append(static_cast<char>(c));
  return path;
}

void WriteBytes(const char* data, u16 count) {
  if (count == 0) return;  // a write of 0 bytes would truncate a redirected file
  Regs r;
  InitRegs(r);
  r.ah = 0x40;  // write to handle
  r.bx = 1;     // standard output
  r.cx = count;
  r.dx = static_cast<u16>(reinterpret_cast<u32>(data));
  DosCall(r);
}

}  // namespace

void InitRegs(Regs& r) {
  u8* p = reinterpret_cast<u8*>(&r);
  for (unsigned i = 0; i < sizeof r; ++i) p[i] = 0;
  r.ds = r.es = DataSegment();
  r.eflags = 0x0203;  // interrupts on, reserved bit, carry set
}

u16 DosCall(Regs& r) {
  IntCall(0x21, &r, &r);
  return r.Carry() ? (r.ax ? r.ax : 0xFFFF) : 0;
}

int ParamCount() {
  int n = 0;
  u16 start, length;
  while (FindParam(n + 1, start, length)) ++n;
  return n;
}

ShortString ParamStr(int index) {
  if (index == 0) return OwnPath();
  ShortString s;
  u16 start, length;
  if (index > 0 && FindParam(index, start, length))
    for (u16 i = 0; i < length; ++i) s.Append(static_cast<char>(ReadFar8(PspSegment, start + i)));
  return s;
}

void Write(const ShortString& s) { WriteBytes(s.Data(), static_cast<u16>(s.Length())); }

void WriteLn(const ShortString& s) {
  Write(s);
  WriteBytes("\r\n", 2);
}

void Halt(u8 code) {
  RunExitProcs();
  Regs r;
  InitRegs(r);
  r.ah = 0x4C;  // terminate with exit code
  r.al = code;
  IntCall(0x21, &r, &r);
  for (;;) {
  }
}

extern "C" [[noreturn]] void RuntimeMain() {
  PspSegment = DataSegment();
  Regs r;
  InitRegs(r);
  r.ah = 0x30;  // DOS version
  IntCall(0x21, &r, &r);
  DosMajor = r.al;
  DosMinor = r.ah;
  Halt(static_cast<u8>(ProgramMain()));
}

// The heap lies between the uninitialised data and the stack (see dos.ld).
extern "C" u8 __heap_start[], __heap_end[];

void HeapRegion(u8*& start, u8*& end) {
  start = __heap_start;
  end = __heap_end;
}

u32 GetIntVec(u8 number) {
  Regs r;
  InitRegs(r);
  r.ah = 0x35;  // get interrupt vector
  r.al = number;
  IntCall(0x21, &r, &r);
  return static_cast<u32>(r.es) << 16 | r.bx;
}

void SetIntVec(u8 number, u32 vector) {
  Regs r;
  InitRegs(r);
  r.ah = 0x25;  // set interrupt vector
  r.al = number;
  r.ds = static_cast<u16>(vector >> 16);
  r.dx = static_cast<u16>(vector);
  IntCall(0x21, &r, &r);
}

u32 OwnFarPointer(const void* p) {
  return static_cast<u32>(DataSegment()) << 16 | static_cast<u16>(reinterpret_cast<u32>(p));
}

u16 LargestFreeBlock() {
  Regs r;
  InitRegs(r);
  r.ah = 0x48;  // allocate memory: asking for 1 MB fails and reports the largest block
  r.bx = 0xFFFF;
  IntCall(0x21, &r, &r);
  return r.bx;
}
