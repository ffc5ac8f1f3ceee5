// PARAMS.EXE: prints what the run time makes of its command line, one line each:
// the parameter count, every parameter in brackets, then the program's own path.
#include "platform/program.h"

int ProgramMain() {
  ShortString count("count=");
  count.Append(static_cast<char>('0' + ParamCount() / 10)).Append(static_cast<char>('0' + ParamCount() % 10));
  WriteLn(count);
  for (int i = 1; i <= ParamCount(); ++i) WriteLn(ShortString("[") + ParamStr(i) + "]");
  WriteLn(ShortString("own=") + ParamStr(0));
  return 3;
}
