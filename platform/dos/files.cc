// File operations over INT 21h handles. Each sets the status that IOResult returns.

#include "platform/files.h"
#include "platform/iostatus.h"

#include "platform/dos/farmem.h"
#include "platform/dos/regs.h"

namespace {


// Runs the call and records its status; true when it succeeded.
bool Run(Regs& r) {
  IoStatus = DosCall(r);
  return IoStatus == 0;
}

Regs WithHandle(u8 function, const File& f) {
  Regs r;
  InitRegs(r);
  r.ah = function;
  r.bx = static_cast<u16>(f.handle);
  return r;
}

}  // namespace

void Reset(File& f, const ShortString& name) {
  Regs r;
  InitRegs(r);
  r.ah = 0x3D;  // open an existing file
  r.al = FileMode;
  r.dx = NearOffset(name.CStr());
  f.handle = Run(r) ? r.ax : -1;
}

void Rewrite(File& f, const ShortString& name) {
  Regs r;
  InitRegs(r);
  r.ah = 0x3C;  // create or truncate
  r.cx = 0;     // normal attributes
  r.dx = NearOffset(name.CStr());
  f.handle = Run(r) ? r.ax : -1;
}

u16 BlockRead(File& f, void* buf, u16 count) {
  Regs r = WithHandle(0x3F, f);  // read from handle
  r.cx = count;
  r.dx = NearOffset(buf);
  return Run(r) ? r.ax : 0;
}

u16 BlockWrite(File& f, const void* buf, u16 count) {
  if (count == 0) {  // DOS would truncate the file at the pointer instead
    IoStatus = 0;
    return 0;
  }
  Regs r = WithHandle(0x40, f);  // write to handle
  r.cx = count;
  r.dx = NearOffset(buf);
  return Run(r) ? r.ax : 0;
}

FileOffset FilePos(File& f) {
  Regs r = WithHandle(0x42, f);  // move file pointer
  r.al = 1;                      // by 0 from the current position: just report it
  if (!Run(r)) return 0;
  return (static_cast<FileOffset>(r.dx) << 16) | r.ax;
}

void Seek(File& f, FileOffset pos) {
  Regs r = WithHandle(0x42, f);  // move file pointer
  r.al = 0;                      // from the start
  r.cx = static_cast<u16>(pos >> 16);
  r.dx = static_cast<u16>(pos);
  Run(r);
}

FileOffset FileSize(File& f) {
  FileOffset at = FilePos(f);
  if (IoStatus != 0) return 0;
  Regs r = WithHandle(0x42, f);  // move file pointer
  r.al = 2;                      // by 0 from the end: the length
  if (!Run(r)) return 0;
  FileOffset size = (static_cast<FileOffset>(r.dx) << 16) | r.ax;
  Seek(f, at);
  return size;
}

void Close(File& f) {
  Regs r = WithHandle(0x3E, f);  // close handle
  Run(r);
  f.handle = -1;
}

void Rename(const ShortString& from, const ShortString& to) {
  Regs r;
  InitRegs(r);
  r.ah = 0x56;  // rename; DOS refuses a name that exists
  r.dx = NearOffset(from.CStr());
  r.di = NearOffset(to.CStr());
  Run(r);
}

void Erase(const ShortString& name) {
  Regs r;
  InitRegs(r);
  r.ah = 0x41;  // delete
  r.dx = NearOffset(name.CStr());
  Run(r);
}

void InheritPermissions(File&, File&) { IoStatus = 0; }
