// Program start and end, parameters and standard output on Linux. The shell has
// already split the words, so the parameters are argv as given.

#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/program.h"
#include "platform/stdout.h"

namespace {

int argCount;
char** argValues;

}  // namespace

void WriteStdout(const char* data, u16 count) {
  while (count > 0) {
    ssize_t n = ::write(1, data, count);
    if (n <= 0) return;
    data += n;
    count = static_cast<u16>(count - n);
  }
}

extern const char kEnterKeySign[] = "\xE2\x94\x80\xE2\x94\x98";  // U+2500 U+2518

int ParamCount() { return argCount > 0 ? argCount - 1 : 0; }

ShortString ParamStr(int index) {
  if (index == 0) {  // the running executable, not whatever argv[0] claims
    char path[ShortString::kCapacity + 1];
    ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    ShortString s;
    if (n > 0) s.Append(path, static_cast<int>(n));
    return s;
  }
  if (index < 0 || index >= argCount) return ShortString();
  return ShortString(argValues[index]);
}

int ParamLength(int index) {
  if (index <= 0 || index >= argCount) return ParamStr(index).Length();
  return static_cast<int>(std::strlen(argValues[index]));
}

void Halt(u8 code) {
  RunExitProcs();
  std::exit(code);
}

void SetProgramArguments(int argc, char** argv) {
  argCount = argc;
  argValues = argv;
}

// The host twin of the menu's heap budget, the size the build gives KERBEL.EXE.
void HeapRegion(u8*& start, u8*& end) {
  static u8 region[HOST_HEAP_BYTES];
  start = region;
  end = region + sizeof region;
}
