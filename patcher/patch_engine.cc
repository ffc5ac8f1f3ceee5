#include "patcher/patch_engine.h"

#include "platform/breakhold.h"
#include "platform/files.h"
#include "platform/memscan.h"

const u8 DelayPattern[kPatternLength] = {0xF7, 0xD0, 0xF7, 0xD2, 0xB9, 0x37, 0x00, 0xF7, 0xF1};
const u8 DelayReplacement[kPatternLength] = {0xF7, 0xD0, 0xF7, 0xD2, 0xB8, 0x37, 0x00, 0x90, 0x90};

u8 CopyBuffer[kCarrySize + kBlockSize];
// The run's names (declared in patcher_names.h), kept beside the engine's other state.
ShortString TargetName;
ShortString BackupName;
bool Patched;
bool CopyComplete;
bool DestinationCreated;

i16 FindPattern(u16 count) {
  // A plain scan: every start position in turn, compared from its first byte. The scan
  // for the first byte is the platform's, the rest is compared here.
  u16 p = 0;
  while (p < count) {
    p += FindByte(CopyBuffer + p, count - p, DelayPattern[0]);
    if (p >= count) break;
    int i = 1;
    while (i < kPatternLength && CopyBuffer[p + i] == DelayPattern[i]) ++i;
    if (i == kPatternLength) return static_cast<i16>(p);
    ++p;
  }
  return -1;
}

namespace {

bool Ok() { return IOResult() == 0; }

bool WriteAll(File& f, const u8* data, u16 count) {
  u16 stored = BlockWrite(f, data, count);
  return Ok() && stored == count;
}

// Puts the replaced bytes that lie in the carry (positions p..7) back over the last
// 8 - p bytes already written, leaving the file position at the end again.
bool RewriteCarry(File& dst, u16 p) {
  FileOffset end = FilePos(dst);
  if (!Ok()) return false;
  Seek(dst, end - (kCarrySize - p));
  if (!Ok()) return false;
  return WriteAll(dst, CopyBuffer + p, static_cast<u16>(kCarrySize - p));
}

}  // namespace

bool CopyAndPatch() {
  Patched = false;
  CopyComplete = false;
  DestinationCreated = false;

  File src, dst;
  FileMode = 0;
  Reset(src, BackupName);
  FileMode = 2;
  if (!Ok()) return false;
  Rewrite(dst, TargetName);
  if (!Ok()) {
    Close(src);
    IOResult();
    return false;
  }
  DestinationCreated = true;
  InheritPermissions(src, dst);
  IOResult();  // a copy without the original's access rights is still a good copy

  for (u8& b : CopyBuffer) b = 0;
  for (;;) {
    // A break held since the last block ends the copy here, between two whole blocks;
    // the caller takes the copy back.
    if (BreakHeld()) break;
    u16 n = BlockRead(src, CopyBuffer + kCarrySize, kBlockSize);
    if (!Ok()) break;
    if (n == 0) {
      Close(src);
      bool closed = Ok();
      Close(dst);
      CopyComplete = Ok() && closed;
      return Patched && CopyComplete;
    }
    i16 p = FindPattern(n);
    if (p >= 0) {
      for (int i = 0; i < kPatternLength; ++i) CopyBuffer[p + i] = DelayReplacement[i];
      Patched = true;
      if (p < kCarrySize && !RewriteCarry(dst, static_cast<u16>(p))) break;
    }
    if (!WriteAll(dst, CopyBuffer + kCarrySize, n)) break;
    for (int i = 0; i < kCarrySize; ++i) CopyBuffer[i] = CopyBuffer[kBlockSize + i];
  }
  // Abort: close both without looking at their statuses.
  Close(src);
  IOResult();
  Close(dst);
  IOResult();
  return false;
}
