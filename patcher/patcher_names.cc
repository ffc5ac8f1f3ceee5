#include "patcher/patcher_names.h"

#include "patcher/patch_engine.h"
#include "platform/files.h"
#include "platform/paths.h"

ShortString UpperCopy(const ShortString& s) {
  ShortString r = s;
  for (int i = 0; i < r.Length(); ++i)
    if (r[i] >= 'a' && r[i] <= 'z') r[i] = static_cast<char>(r[i] - 'a' + 'A');
  return r;
}

bool FileExists(const ShortString& name) {
  File f;
  FileMode = 0;
  Reset(f, name);
  bool ok = IOResult() == 0;
  if (ok) {
    Close(f);
    IOResult();
  }
  FileMode = 2;
  return ok;
}

ShortString BackupNameFor(const ShortString& target) {
  int nameStart = 0;
  for (int i = 0; i < target.Length(); ++i)
    if (IsPathSeparator(target[i])) nameStart = i + 1;
  int end = target.Length();
  for (int i = target.Length() - 1; i >= nameStart; --i)
    if (target[i] == '.') {
      end = i;
      break;
    }
  return target.Sub(0, end) + ".BAK";
}

bool MakeBackup() {
  BackupName = BackupNameFor(TargetName);
  Rename(TargetName, BackupName);
  return IOResult() == 0;
}
