// The command line as DOS hands it over: the tail in the PSP and, from DOS 3.0 on, the
// program's own path behind the environment.

#include "platform/dos/farmem.h"
#include "platform/dos/memareas.h"
#include "platform/dos/runtime.h"
#include "platform/program.h"

namespace {

bool IsParamSeparator(u8 c) { return c <= 32; }

// Finds parameter index (1-based) in the command tail; false when there are fewer.
bool FindParam(int index, u16& start, u16& length) {
  u16 end = Psp::kTail + Psp::TailLength(PspSegment);
  if (end > Psp::kEnd) end = Psp::kEnd;
  u16 pos = Psp::kTail;
  for (int found = 0;;) {
    while (pos < end && IsParamSeparator(ReadFar8(PspSegment, pos))) ++pos;
    if (pos >= end) return false;
    start = pos;
    while (pos < end && !IsParamSeparator(ReadFar8(PspSegment, pos))) ++pos;
    if (++found == index) {
      length = pos - start;
      return true;
    }
  }
}

// The program's own path follows the environment's strings from DOS 3.0 on:
// an empty string ends the list, a word count follows, then the ASCIIZ path.
ShortString OwnPath() {
  ShortString path;
  if (DosMajor < 3) return path;
  u16 env = Psp::Environment(PspSegment);
  if (env == 0) return path;
  u16 pos = 0;
  while (ReadFar8(env, pos) != 0) {  // skip each NAME=value string
    while (ReadFar8(env, pos) != 0) ++pos;
    ++pos;
  }
  pos += 3;  // the empty string's zero and the count word
  for (u8 c; (c = ReadFar8(env, pos)) != 0 && path.Length() < ShortString::kCapacity; ++pos)
    path.Append(static_cast<char>(c));
  return path;
}

}  // namespace

int ParamCount() {
  int n = 0;
  u16 start, length;
  while (FindParam(n + 1, start, length)) ++n;
  return n;
}

ShortString ParamStr(int index) {
  if (index == 0) return OwnPath();
  ShortString s;
  u16 start, length;
  if (index > 0 && FindParam(index, start, length))
    for (u16 i = 0; i < length; ++i) s.Append(static_cast<char>(ReadFar8(PspSegment, start + i)));
  return s;
}

// A parameter is part of a command tail of at most 127 bytes, so it always fits whole.
int ParamLength(int index) { return ParamStr(index).Length(); }
