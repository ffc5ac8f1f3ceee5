// PUTTOOL: a stand-in for a program an operator runs from AUTOEXEC.BAT before the menu,
// such as one that unpacks tools onto a RAM disk.
//
//   PUTTOOL SOURCE PATH
//
// finds the drive whose volume label is RAMDISK (from C: to Z:), makes the directories
// of PATH there and copies SOURCE to that drive's PATH, then prints where it went.
// Exit code 0, or 1 with a message when no such drive is found or the copy fails.

#include "platform/dos/farmem.h"
#include "platform/dos/regs.h"
#include "platform/files.h"
#include "platform/program.h"

namespace {

constexpr char kLabel[] = "RAMDISK";

// DOS writes what a search finds here: the name at offset 1Eh.
u8 findData[43];


bool HasRamDiskLabel(char drive) {
  Regs r;
  InitRegs(r);
  r.ah = 0x1A;  // set the disk transfer address for the search
  r.dx = NearOffset(findData);
  IntCall(0x21, &r, &r);
  char pattern[] = "?:\\*.*";
  pattern[0] = drive;
  InitRegs(r);
  r.ah = 0x4E;  // find first, volume labels
  r.cx = 0x08;
  r.dx = NearOffset(pattern);
  if (DosCall(r) != 0) return false;
  const char* name = reinterpret_cast<const char*>(findData + 0x1E);
  for (int i = 0; kLabel[i]; ++i)
    if (name[i] != kLabel[i]) return false;
  return name[sizeof kLabel - 1] == 0 || name[sizeof kLabel - 1] == ' ';
}

void MakeDirectory(const ShortString& path) {
  Regs r;
  InitRegs(r);
  r.ah = 0x39;  // make directory; one that exists already fails, which is fine
  r.dx = NearOffset(path.CStr());
  DosCall(r);
}

int Fail(const ShortString& why) {
  WriteLn(ShortString("PUTTOOL: ") + why);
  return 1;
}

u8 block[512];

}  // namespace

int ProgramMain() {
  if (ParamCount() != 2) return Fail("usage: PUTTOOL SOURCE PATH");
  char drive = 0;
  for (char d = 'C'; d <= 'Z' && !drive; ++d)
    if (HasRamDiskLabel(d)) drive = d;
  if (!drive) return Fail("no drive labelled RAMDISK");
  ShortString target;
  target.Append(drive).Append(':').Append('\\');
  const ShortString path = ParamStr(2);
  for (int i = 0; i < path.Length(); ++i) {
    if (path[i] == '\\') MakeDirectory(target);
    target.Append(path[i]);
  }
  File from, to;
  FileMode = 0;
  Reset(from, ParamStr(1));
  if (IOResult() != 0) return Fail(ShortString("cannot open ") + ParamStr(1));
  Rewrite(to, target);
  if (IOResult() != 0) return Fail(ShortString("cannot create ") + target);
  for (;;) {
    u16 n = BlockRead(from, block, sizeof block);
    if (IOResult() != 0) return Fail("read failed");
    if (n == 0) break;
    if (BlockWrite(to, block, n) != n || IOResult() != 0) return Fail("write failed");
  }
  Close(to);
  Close(from);
  WriteLn(ShortString("PUTTOOL: ") + ParamStr(1) + " is " + target);
  return 0;
}
