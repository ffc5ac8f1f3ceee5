// The checks and the backup step of the patcher, apart from its main flow.
#pragma once

#include "platform/shortstr.h"

// The two names of a run: the file being repaired and its backup.
extern ShortString TargetName;
extern ShortString BackupName;

// A copy with the letters a to z made capitals; every other byte unchanged.
ShortString UpperCopy(const ShortString& s);

// Whether the file can be opened for reading.
bool FileExists(const ShortString& name);

// The backup's name: the file name's extension (from the last dot after the last
// separator) replaced by ".BAK", or ".BAK" appended when it has none.
ShortString BackupNameFor(const ShortString& target);

// Whether BackupNameFor(target) fits a short string whole; a longer one would be cut.
bool BackupNameFits(const ShortString& target);

// Sets BackupName from TargetName and renames the target to it; true on success.
bool MakeBackup();
