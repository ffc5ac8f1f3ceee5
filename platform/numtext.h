// Numbers as text for messages and reports: decimal, and hexadecimal of a fixed width.
// Both builds use these (the DOS build has no C library to format numbers).
#pragma once

#include "platform/shortstr.h"
#include "platform/types.h"

inline ShortString Dec(u32 v) {
  char digits[10];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v);
  ShortString s;
  while (n) s.Append(digits[--n]);
  return s;
}

inline ShortString Hex(u32 v, int width) {
  ShortString s;
  for (int i = width - 1; i >= 0; --i) s.Append("0123456789ABCDEF"[(v >> (4 * i)) & 15]);
  return s;
}
