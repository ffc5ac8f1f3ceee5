// Code page 866, the DOS code page of the Russian texts: the one table of its upper half
// from which the menu's texts are encoded at compile time and from which the font
// generator and the text-screen twin decode bytes into Unicode characters, and the
// converter of UTF-8 literals into code page 866 bytes: the sources read as the operator
// sees them, and the images hold only the bytes the fonts and the text screen expect.
#pragma once

#include "platform/types.h"

namespace cp866 {

// The Unicode characters of bytes 80h to FFh; bytes below 80h are ASCII.
inline constexpr u16 kUpperHalf[128] = {
    // 80h-AFh: А to Я, а to п
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    // B0h-DFh: shades, box lines, blocks
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    // E0h-EFh: р to я
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
    // F0h-FFh: Ё ё Є є Ї ї Ў ў, degree, bullet, middle dot, root, numero, currency,
    // black square, no-break space
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,
};

// The Unicode character of a byte.
constexpr u32 ToUnicode(u8 byte) { return byte < 0x80 ? byte : kUpperHalf[byte - 0x80]; }

// The character the fonts draw for a byte: that of the table, except 7Fh, a control in
// the code page, which the PC's screen fonts show as the house sign.
constexpr u32 FontCharacter(u8 byte) { return byte == 0x7F ? 0x2302 : ToUnicode(byte); }

// The byte of a Unicode character, or -1 when the code page has none for it.
constexpr int FromUnicode(u32 codePoint) {
  if (codePoint < 0x80) return static_cast<int>(codePoint);
  for (int i = 0; i < 128; ++i)
    if (kUpperHalf[i] == codePoint) return 0x80 + i;
  return -1;
}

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
