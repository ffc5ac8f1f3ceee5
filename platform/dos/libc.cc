// The few C library routines that compiled code calls by itself (structure copies,
// zero fills). Plain byte loops: they are small, and -Os would not do better.
#include "platform/types.h"

extern "C" {

void* memcpy(void* dst, const void* src, unsigned n) {
  u8* d = static_cast<u8*>(dst);
  const u8* s = static_cast<const u8*>(src);
  while (n--) *d++ = *s++;
  return dst;
}

void* memmove(void* dst, const void* src, unsigned n) {
  u8* d = static_cast<u8*>(dst);
  const u8* s = static_cast<const u8*>(src);
  if (d < s) {
    while (n--) *d++ = *s++;
  } else {
    while (n--) d[n] = s[n];
  }
  return dst;
}

void* memset(void* dst, int c, unsigned n) {
  u8* d = static_cast<u8*>(dst);
  while (n--) *d++ = static_cast<u8>(c);
  return dst;
}

int memcmp(const void* a, const void* b, unsigned n) {
  const u8* p = static_cast<const u8*>(a);
  const u8* q = static_cast<const u8*>(b);
  for (; n; --n, ++p, ++q)
    if (*p != *q) return *p - *q;
  return 0;
}

// Pure virtual calls cannot happen in a correct program; end it rather than run wild.
void __cxa_pure_virtual() {
  for (;;) {
  }
}

}  // extern "C"

void operator delete(void*, unsigned) {}
void operator delete(void*) {}
