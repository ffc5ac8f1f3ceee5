// DLYPATCH: repairs a program whose start-up calibration of its delay loop divides
// into an overflow (run-time error 200) on fast processors. The target is renamed to
// its backup, then the backup is copied back under the target's name with the
// calibration replaced. Every outcome is one message on standard output; exit code 0.

#include "generated/patcher_credit.h"
#include "patcher/patch_engine.h"
#include "patcher/patcher_names.h"
#include "platform/breakhold.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/program.h"

namespace {

void ShowUsage() {
  WriteLn(ShortString("Usage: DLYPATCH.EXE <EXE_FILE> <") + kEnterKeySign);
  WriteLn("");
  WriteLn("The program fixes sturtup Run-Time Error #200 caused by the CRT.Delay() bug.");
  WriteLn("Backup file is created automatically.");
  WriteLn("");
  WriteLn("IMPORTANT NOTE: CRT.DELAY() ROUTINE WON'T BE WAITING DESIRED MILLISECONDS");
  WriteLn("                AFTER PATCHING!!!");
  WriteLn("");
  WriteLn(DLYPATCH_CREDIT);
}

// Names as the file system compares them: upper case on DOS, as typed elsewhere.
ShortString FileNameCase(const ShortString& s) { return kNamesIgnoreCase ? UpperCopy(s) : s; }

// The tool must not replace its own file, whatever path leads to it.
bool IsOwnFile(const ShortString& target, const ShortString& ownPath) {
  if (ownPath.Empty()) return false;
  ShortString dir, name, ext, ownDir, ownName, ownExt;
  FSplit(target, dir, name, ext);
  FSplit(ownPath, ownDir, ownName, ownExt);
  return name + ext == ownName + ownExt;
}

// Puts the disk back as it was before the backup step: the partial copy goes, the
// backup returns to the target's name.
void UndoBackup() {
  if (DestinationCreated) {
    Erase(TargetName);
    IOResult();
  }
  Rename(BackupName, TargetName);
  IOResult();
}

// A break came before the repair was complete: the disk goes back to what it was.
int Interrupted() {
  UndoBackup();
  WriteLn("Interrupted: the file is left as it was, no backup kept.");
  return 0;
}

}  // namespace

int ProgramMain() {
  if (ParamCount() != 1 || ParamStr(1) == "/?") {
    ShowUsage();
    return 0;
  }
  TargetName = FileNameCase(ParamStr(1));
  // A name that a short string would cut must not be used at all: the cut one names
  // another file, or the backup's name would lose its end.
  if (ParamLength(1) > ShortString::kCapacity || !BackupNameFits(TargetName)) {
    WriteLn("The file name is too long: it and its backup name must fit in 255 characters. Exiting...");
    return 0;
  }
  if (!FileExists(TargetName)) {
    WriteLn("File does not exist or couldn't be opened successfully. Exiting...");
    return 0;
  }
  if (IsOwnFile(TargetName, FileNameCase(ParamStr(0)))) {
    WriteLn("It's not allowed to bugfix this program. Exiting...");
    return 0;
  }
  // From here on the files change: a break must not leave the program cut short under
  // its own name, so it is held and the step in progress is finished or undone.
  HoldBreaks();
  if (!MakeBackup()) {
    WriteLn("Backup copy has not been created successfully. Exiting...");
    return 0;
  }
  if (BreakHeld()) return Interrupted();
  WriteLn("Backup copy has been created.");
  WriteLn("Looking for the pattern to be changed. Please wait...");
  if (CopyAndPatch()) {
    // In three parts: one joined short string would cut a long name on Linux.
    Write("The bug has been fixed in the ");
    Write(TargetName);
    WriteLn(" file.");
  } else if (!CopyComplete && BreakHeld()) {
    return Interrupted();
  } else {
    if (!CopyComplete) UndoBackup();
    WriteLn("The bug has not been found or I/O error has occured.");
  }
  return 0;
}
