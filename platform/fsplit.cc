/*
 * Splits a path after its last separator and at the first dot beyond it, cutting each part to its
 * maximum length.
 */
#include "platform/paths.h"

extern const int kDirPartMax, kNamePartMax, kExtPartMax;

void FSplit(const ShortString& path, ShortString& dir, ShortString& name, ShortString& ext) {
  int nameStart = 0;
  for (int i = 0; i < path.Length(); ++i)
    if (IsPathSeparator(path[i])) nameStart = i + 1;
  int dot = path.Length();
  // The first dot wins: A.B.C gives name A and, before the cut, extension .B.C.
  for (int i = nameStart; i < path.Length(); ++i)
    if (path[i] == '.') { dot = i; break; }
  dir = path.Sub(0, nameStart < kDirPartMax ? nameStart : kDirPartMax);
  name = path.Sub(nameStart, dot - nameStart < kNamePartMax ? dot - nameStart : kNamePartMax);
  ext = path.Sub(dot, kExtPartMax);
}
