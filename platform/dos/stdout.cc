// Bytes to standard output (handle 1), which DOS may have redirected to a file.

#include "platform/dos/farmem.h"
#include "platform/dos/regs.h"
#include "platform/stdout.h"

void WriteStdout(const char* data, u16 count) {
  if (count == 0) return;  // a write of 0 bytes would truncate a redirected file
  Regs r;
  InitRegs(r);
  r.ah = 0x40;  // write to handle
  r.bx = 1;     // standard output
  r.cx = count;
  r.dx = NearOffset(data);
  DosCall(r);
}

extern const char kEnterKeySign[] = "\xC4\xD9";  // code page 437 box drawing
