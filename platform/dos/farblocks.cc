// DOS memory blocks and reads into them (farblocks.h).
#include "platform/dos/farblocks.h"

#include "platform/dos/regs.h"
#include "platform/iostatus.h"

namespace DosMemory {

u16 Allocate(u16 paragraphs) {
  Regs r;
  InitRegs(r);
  r.ah = 0x48;  // allocate memory
  r.bx = paragraphs;
  return DosCall(r) == 0 ? r.ax : 0;
}

u16 ReadFar(File& file, u16 segment, u16 offset, u16 count) {
  Regs r;
  InitRegs(r);
  r.ah = 0x3F;  // read from handle
  r.bx = static_cast<u16>(file.handle);
  r.cx = count;
  r.ds = segment;
  r.dx = offset;
  IoStatus = DosCall(r);
  return IoStatus == 0 ? r.ax : 0;
}

}  // namespace DosMemory
