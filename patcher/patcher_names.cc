#include "patcher/patcher_names.h"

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

namespace {

const char kBackupExtension[] = ".BAK";
constexpr int kBackupExtensionLength = sizeof kBackupExtension - 1;

// Length of the part of target that the backup's name keeps: all of it up to the last
// dot of the file name, or all of it when the file name has no dot.
int BackupStemLength(const ShortString& target) {
  int nameStart = 0;
  for (int i = 0; i < target.Length(); ++i)
    if (IsPathSeparator(target[i])) nameStart = i + 1;
  for (int i = target.Length() - 1; i >= nameStart; --i)
    if (target[i] == '.') return i;
  return target.Length();
}

}  // namespace

ShortString BackupNameFor(const ShortString& target) {
  return target.Sub(0, BackupStemLength(target)) + kBackupExtension;
}

bool BackupNameFits(const ShortString& target) {
  return BackupStemLength(target) + kBackupExtensionLength <= ShortString::kCapacity;
}

bool MakeBackup() {
  BackupName = BackupNameFor(TargetName);
  Rename(TargetName, BackupName);
  return IOResult() == 0;
}
