// Program execution simulated over a table of drives and files, with a log of attempts.

#include "platform/exec/device.h"

#include <cctype>
#include <map>

#include "platform/exec/host/exec_twin.h"

namespace {

constexpr u16 kFileNotFound = 2;
constexpr u16 kPathNotFound = 3;
constexpr u16 kFailedByCriticalHandler = 83;
constexpr u8 kDriveNotReady = 2;

struct File {
  u16 startError;
  u8 exitCode;
  std::function<void()> run;
};

struct Table {
  std::map<char, ExecTwin::Drive> drives;
  std::map<std::string, File> files;  // upper-case full paths
  std::map<std::string, bool> directories;
  u16 absentError = 15;
  std::vector<ExecTwin::Attempt> log;
  u8 exitCode = 0;
  bool criticalNoted = false;
  u8 criticalNumber = 0;
  std::function<void(const std::string&)> onAttempt;
};

Table table;

std::string Upper(const char* path) {
  std::string s(path);
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// "X:\A\B\F.EXE" makes "X:\A" and "X:\A\B" exist.
void AddParents(const std::string& path) {
  // Starting at 3 passes over the root's backslash at index 2, so "X:" is never entered;
  // ParentExists accepts the root by itself.
  for (size_t i = 3; i < path.size(); ++i)
    if (path[i] == '\\') table.directories[path.substr(0, i)] = true;
}

ExecTwin::Drive DriveOf(char letter) {
  auto it = table.drives.find(letter);
  return it == table.drives.end() ? ExecTwin::Drive::Absent : it->second;
}

// Only an absent drive becomes ready: one that SetDrive made NotReady earlier stays so when files
// are added to it.
void MakeReady(const std::string& path) {
  if (DriveOf(path[0]) == ExecTwin::Drive::Absent) table.drives[path[0]] = ExecTwin::Drive::Ready;
}

bool ParentExists(const std::string& path) {
  size_t slash = path.rfind('\\');
  if (slash == std::string::npos || slash <= 2) return true;  // the root
  return table.directories.count(path.substr(0, slash)) != 0;
}

// What DOS gives the start at the full path p (upper case): 0 once the program has run.
u16 Start(const std::string& p) {
  if (p.size() < 3 || p[1] != ':' || p[2] != '\\') return kPathNotFound;  // the twin knows only full paths
  switch (DriveOf(p[0])) {
    case ExecTwin::Drive::Absent:
      return table.absentError;
    case ExecTwin::Drive::NotReady:
      table.criticalNoted = true;  // what the INT 24h handler would note before failing
      table.criticalNumber = kDriveNotReady;
      return kFailedByCriticalHandler;
    case ExecTwin::Drive::Ready:
      break;
  }
  auto it = table.files.find(p);
  if (it == table.files.end()) return ParentExists(p) ? kFileNotFound : kPathNotFound;
  if (it->second.startError != 0) return it->second.startError;
  table.exitCode = it->second.exitCode;
  if (it->second.run) it->second.run();
  return 0;
}

}  // namespace

namespace ExecDevice {

u16 Run(const char* path, const u8* tail) {
  const size_t entry = table.log.size();
  table.log.push_back({path, std::string(reinterpret_cast<const char*>(tail + 1), tail[0]), 0});
  if (table.onAttempt) table.onAttempt(path);
  const u16 code = Start(Upper(path));
  table.log[entry].code = code;  // by index: a nested start may have grown the log
  return code;
}

u8 ExitCode() { return table.exitCode; }

void InstallCriticalHandler() {}

bool TakeCriticalError(u8& number) {
  if (!table.criticalNoted) return false;
  table.criticalNoted = false;
  number = table.criticalNumber;
  return true;
}

}  // namespace ExecDevice

namespace ExecTwin {

// Also drops the attempt hook and sets the absent-drive error back to 15.
void Reset() { table = Table(); }

void SetDrive(char letter, Drive state) {
  table.drives[static_cast<char>(std::toupper(static_cast<unsigned char>(letter)))] = state;
}

void SetAbsentDriveError(u16 code) { table.absentError = code; }

void AddProgram(const char* path, u8 exitCode, std::function<void()> run) {
  std::string p = Upper(path);
  table.files[p] = File{0, exitCode, std::move(run)};
  AddParents(p);
  MakeReady(p);
}

void AddFile(const char* path, u16 startError) {
  std::string p = Upper(path);
  table.files[p] = File{startError, 0, nullptr};
  AddParents(p);
  MakeReady(p);
}

void AddDirectory(const char* path) {
  std::string p = Upper(path);
  table.directories[p] = true;
  AddParents(p + "\\");
  MakeReady(p);
}

// This is the live log, not a copy: later runs add to it and Reset empties it.
const std::vector<Attempt>& Log() { return table.log; }

void OnAttempt(std::function<void(const std::string& path)> hook) { table.onAttempt = std::move(hook); }

}  // namespace ExecTwin
