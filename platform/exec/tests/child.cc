// CHILD: the program the Exec test starts. It writes CHILD.TXT with what it was given:
// its command tail as it stands in its PSP, the value of KTEST in its environment, the
// largest block of memory DOS still has and the size of its own block, and ends with
// exit code 7.

#include "platform/dos/farmem.h"
#include "platform/dos/memareas.h"
#include "platform/dos/regs.h"
#include "platform/dos/runtime.h"
#include "platform/files.h"
#include "platform/numtext.h"
#include "platform/program.h"

namespace {

ShortString EnvironmentValue(const char* name) {
  u16 env = Psp::Environment(PspSegment);
  u16 pos = 0;
  ShortString value;
  while (ReadFar8(env, pos) != 0) {
    int i = 0;
    while (name[i] && ReadFar8(env, pos + i) == static_cast<u8>(name[i])) ++i;
    bool match = !name[i] && ReadFar8(env, pos + i) == '=';
    if (match)
      for (u16 p = pos + i + 1; ReadFar8(env, p) != 0; ++p) value.Append(static_cast<char>(ReadFar8(env, p)));
    while (ReadFar8(env, pos) != 0) ++pos;
    ++pos;
    if (match) break;
  }
  return value;
}

}  // namespace

int ProgramMain() {
  ShortString tail;
  u8 length = Psp::TailLength(PspSegment);
  for (u16 i = 0; i < length; ++i) tail.Append(static_cast<char>(Psp::TailByte(PspSegment, i)));
  bool crEnds = Psp::TailByte(PspSegment, length) == '\r';

  ShortString report;
  report.Append("tail=[").Append(tail).Append("]\r\n");
  report.Append("cr=").Append(crEnds ? "yes" : "no").Append("\r\n");
  report.Append("env=[").Append(EnvironmentValue("KTEST")).Append("]\r\n");
  report.Append("free=").Append(Dec(LargestFreeBlock())).Append("\r\n");
  report.Append("block=").Append(Dec(Psp::MemoryTop(PspSegment) - PspSegment)).Append("\r\n");
  File f;
  Rewrite(f, "CHILD.TXT");
  BlockWrite(f, report.Data(), static_cast<u16>(report.Length()));
  Close(f);
  return 7;
}
