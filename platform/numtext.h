// Numbers as text for messages and reports: decimal, and hexadecimal of a fixed width.
// Both builds use these (the DOS build has no C library to format numbers).
#pragma once

#include "platform/shortstr.h"
#include "platform/types.h"

// A number appended to a line in decimal: line << "frame " << Decimal(n). A type of
// its own, so that a character never goes in as its number.
struct Decimal {
  explicit Decimal(u32 v) : value(v) {}
  u32 value;
};

inline ShortString& operator<<(ShortString& line, Decimal d) {
  char digits[10];
  int n = 0;
  u32 v = d.value;
  do {
    digits[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v);
  while (n) line.Append(digits[--n]);
  return line;
}

inline ShortString Dec(u32 v) {
  ShortString s;
  s << Decimal(v);
  return s;
}

inline ShortString Hex(u32 v, int width) {
  ShortString s;
  for (int i = width - 1; i >= 0; --i) s.Append("0123456789ABCDEF"[(v >> (4 * i)) & 15]);
  return s;
}
