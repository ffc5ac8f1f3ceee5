// Writes the BIOS data area's fields as NASM constants, from the one layout in
// memareas.h, so that the assembly routines and the C++ code cannot disagree on an
// offset. The build runs it on the host and includes its output (biosfields.inc).
#include <stddef.h>
#include <stdio.h>

#include "platform/dos/memareas.h"

namespace {

struct Field {
  const char* name;
  unsigned offset;
  const char* what;
};

const Field kFields[] = {
    {"BIOS_KEY_HEAD", offsetof(BiosDataArea, keyHead), "offset of the next key to read"},
    {"BIOS_KEY_TAIL", offsetof(BiosDataArea, keyTail), "offset where the next key typed goes"},
    {"BIOS_TICKS", offsetof(BiosDataArea, timerTicks), "timer ticks since midnight (dword)"},
    {"BIOS_BREAK", offsetof(BiosDataArea, breakFlag), "bit 7: Ctrl-Break pressed"},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: biosfields OUT.inc\n");
    return 2;
  }
  FILE* out = fopen(argv[1], "w");
  if (!out) {
    perror(argv[1]);
    return 1;
  }
  fprintf(out, "; The BIOS data area fields, written by biosfields from BiosDataArea in\n"
               "; platform/dos/memareas.h: change the layout there, not here.\n");
  fprintf(out, "BIOS_DATA       equ %04Xh\n", static_cast<unsigned>(BiosData::kSegment));
  for (const Field& f : kFields) fprintf(out, "%-15s equ 0%02Xh ; %s\n", f.name, f.offset, f.what);
  return fclose(out) == 0 ? 0 : 1;
}
