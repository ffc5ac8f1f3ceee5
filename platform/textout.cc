// Text to standard output, the same on every platform: lines end with CR LF.

#include "platform/program.h"
#include "platform/stdout.h"

void Write(const ShortString& s) { WriteStdout(s.Data(), static_cast<u16>(s.Length())); }

void WriteLn(const ShortString& s) {
  Write(s);
  WriteStdout("\r\n", 2);
}
