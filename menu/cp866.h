// Texts of the menu written in UTF-8 in the source and turned into code page 866 bytes
// by the compiler, so that the source reads as the operator sees it and the image holds
// only the bytes the fonts and the text screen expect.
#pragma once

#include "platform/cp866.h"

namespace cp866 {

// Not constexpr on purpose: reaching it while converting a literal stops the compile.
int CharacterWithoutCp866Code(int codePoint);

// The code page 866 byte of a Unicode code point.
constexpr int ByteOf(int cp) {
  const int byte = FromUnicode(static_cast<u32>(cp));
  return byte >= 0 ? byte : CharacterWithoutCp866Code(cp);
}

}  // namespace cp866

// A converted text with room for Capacity bytes and the terminating NUL.
template <int Capacity>
struct Cp866Text {
  char bytes[Capacity + 1];
  int length;
  const char* CStr() const { return bytes; }
};

// Converts a UTF-8 literal; the text must fit Capacity bytes (else the compile stops).
template <int Capacity, int N>
constexpr Cp866Text<Capacity> ToCp866(const char (&utf8)[N]) {
  Cp866Text<Capacity> out{};
  int n = 0;
  for (int i = 0; i < N - 1;) {
    int b = static_cast<unsigned char>(utf8[i]);
    int cp = b;
    int more = 0;
    if (b >= 0xE0) {
      cp = b & 0x0F;
      more = 2;
    } else if (b >= 0xC0) {
      cp = b & 0x1F;
      more = 1;
    }
    for (int k = 1; k <= more; ++k) cp = cp << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += 1 + more;
    if (n >= Capacity) return cp866::CharacterWithoutCp866Code(-1), out;
    out.bytes[n++] = static_cast<char>(cp866::ByteOf(cp));
  }
  out.bytes[n] = 0;
  out.length = n;
  return out;
}

// The same with exactly the room of the UTF-8 text (a converted text is never longer).
template <int N>
constexpr Cp866Text<N - 1> ToCp866(const char (&utf8)[N]) {
  return ToCp866<N - 1, N>(utf8);
}
