#include <gtest/gtest.h>

#include <iconv.h>

#include <cstring>
#include <new>
#include <string>

#include "platform/cp866.h"
#include "platform/numtext.h"
#include "platform/paths.h"
#include "platform/shortstr.h"

namespace {

std::string Str(const ShortString& s) { return std::string(s.Data(), s.Length()); }

TEST(ShortString, JoinsAreCutAt255) {
  ShortString a;
  for (int i = 0; i < 200; ++i) a.Append('a');
  ShortString b = a + a;
  EXPECT_EQ(b.Length(), 255);
  EXPECT_EQ(b.CStr()[255], '\0');
  b.Append("more");
  EXPECT_EQ(b.Length(), 255);
}

// An empty string handed to DOS as a name must read as empty, whatever its memory held.
TEST(ShortString, EmptyOnesAreTerminated) {
  alignas(ShortString) unsigned char memory[sizeof(ShortString)];
  std::memset(memory, 'x', sizeof memory);
  EXPECT_STREQ((new (memory) ShortString())->CStr(), "");
  std::memset(memory, 'x', sizeof memory);
  EXPECT_STREQ((new (memory) ShortString(""))->CStr(), "");
}

// The C library's own conversion is the reference for every byte of the table.
TEST(CodePage866, EveryByteAsTheCLibraryDecodesIt) {
  iconv_t cd = iconv_open("UTF-32LE", "CP866");
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  for (int byte = 0; byte < 256; ++byte) {
    char in = static_cast<char>(byte);
    unsigned char out[4] = {};
    char* inp = &in;
    char* outp = reinterpret_cast<char*>(out);
    size_t inLeft = 1, outLeft = sizeof out;
    ASSERT_NE(iconv(cd, &inp, &inLeft, &outp, &outLeft), static_cast<size_t>(-1)) << byte;
    const u32 want = out[0] | out[1] << 8 | out[2] << 16 | static_cast<u32>(out[3]) << 24;
    EXPECT_EQ(cp866::ToUnicode(static_cast<u8>(byte)), want) << "byte " << byte;
  }
  iconv_close(cd);
}

TEST(CodePage866, EncodesWhatItDecodesAndRefusesTheRest) {
  for (int byte = 0; byte < 256; ++byte)
    EXPECT_EQ(cp866::FromUnicode(cp866::ToUnicode(static_cast<u8>(byte))), byte) << byte;
  const u32 without[] = {
      0x0080,   // a C1 control: the upper half holds letters instead
      0x00C4,   // Latin capital A with diaeresis, of the Western code pages
      0x0402,   // Cyrillic capital DJE: not a Russian or Ukrainian letter here
      0x20AC,   // the euro sign
      0x10410,  // far beyond the basic plane, with the low bits of capital A
  };
  for (u32 cp : without) EXPECT_EQ(cp866::FromUnicode(cp), -1) << cp;
}

// Literals as the menu writes them: ASCII, two-byte letters, three-byte box lines and
// signs; the C library's conversion of the same UTF-8 is the reference.
TEST(CodePage866, LiteralsConvertAsTheCLibraryConvertsThem) {
  static constexpr auto kMixed = ToCp866("Ёж: №5, ╔═╗ ░ А-Я а-я ё");
  static constexpr auto kRoomy = ToCp866<40>("Запуск");
  const std::string utf8 = "Ёж: №5, ╔═╗ ░ А-Я а-я ё";
  iconv_t cd = iconv_open("CP866", "UTF-8");
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  std::string want(utf8.size(), '\0');
  char* inp = const_cast<char*>(utf8.data());
  char* outp = want.data();
  size_t inLeft = utf8.size(), outLeft = want.size();
  ASSERT_NE(iconv(cd, &inp, &inLeft, &outp, &outLeft), static_cast<size_t>(-1));
  want.resize(want.size() - outLeft);
  iconv_close(cd);
  EXPECT_EQ(std::string(kMixed.CStr()), want);
  EXPECT_EQ(kMixed.length, static_cast<int>(want.size()));
  EXPECT_EQ(std::string(kRoomy.CStr()), "\x87\xA0\xAF\xE3\xE1\xAA");
  EXPECT_EQ(kRoomy.length, 6);
}

TEST(NumText, DecimalHasNoLeadingZerosAndCoversAllOf32Bits) {
  const struct {
    u32 value;
    const char* text;
  } cases[] = {
      {0, "0"},                   // the one number that is all zero digits
      {7, "7"},
      {10, "10"},                 // a zero digit at the end
      {150, "150"},               // the critical-error codes start here
      {65535, "65535"},           // the largest 16-bit value
      {65536, "65536"},           // one past it: the high half counts
      {1000000007, "1000000007"},  // zeros in the middle
      {4294967295u, "4294967295"},  // all ten digits
  };
  for (const auto& c : cases) EXPECT_EQ(Str(Dec(c.value)), c.text) << c.value;
}

// A line built in place keeps what it held, takes each piece in order, and a number
// that crosses the 255th character keeps its leading digits.
TEST(NumText, LinesBuiltInPlaceAreCutAt255) {
  const struct {
    int before;  // characters already in the line
    u32 value;
    const char* tail;  // what follows them after << Decimal(value) << "!"
  } cases[] = {
      {0, 0, "0!"},
      {0, 4294967295u, "4294967295!"},
      {245, 4294967295u, "4294967295"},  // the number fills the line: no room for "!"
      {250, 4294967295u, "42949"},       // cut inside the number
      {254, 0, "0"},
      {255, 7, ""},                      // full: nothing goes in
  };
  for (const auto& c : cases) {
    ShortString line;
    for (int i = 0; i < c.before; ++i) line.Append('x');
    line << Decimal(c.value) << "!";
    EXPECT_EQ(Str(line), std::string(c.before, 'x') + c.tail) << c.before << " " << c.value;
    EXPECT_EQ(line.CStr()[line.Length()], '\0');
  }
  ShortString name("A.FLC"), line("x");
  line << name << ": frame " << Decimal(12) << ", " << line;
  EXPECT_EQ(Str(line), "xA.FLC: frame 12, xA.FLC: frame 12, ");
}

TEST(NumText, HexHasTheWidthAskedFor) {
  const struct {
    u32 value;
    int width;
    const char* text;
  } cases[] = {
      {0, 4, "0000"},
      {0xAB, 2, "AB"},
      {0xAB, 4, "00AB"},           // padded
      {0x12345, 4, "2345"},        // cut to the low digits
      {0xDEADBEEF, 8, "DEADBEEF"},  // all eight digits, capitals
  };
  for (const auto& c : cases) EXPECT_EQ(Str(Hex(c.value, c.width)), c.text) << c.value;
}

TEST(FSplit, SplitsAtLastSeparatorAndFirstDotAfterIt) {
  struct Case {
    const char* path;
    const char* dir;
    const char* name;
    const char* ext;
  } cases[] = {
      {"PROG.EXE", "", "PROG", ".EXE"},
      {"C:\\V1.0\\PROG.EXE", "C:\\V1.0\\", "PROG", ".EXE"},
      {"A:PROG", "A:", "PROG", ""},
      {"..\\PROG.TAR.GZ", "..\\", "PROG", ".TAR.GZ"},  // host keeps parts whole
      {"/tmp/x.d/prog", "/tmp/x.d/", "prog", ""},
      {"DIR\\", "DIR\\", "", ""},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    ShortString dir, name, ext;
    FSplit(c.path, dir, name, ext);
    EXPECT_EQ(Str(dir), c.dir) << c.path;
    EXPECT_EQ(Str(name), c.name) << c.path;
    EXPECT_EQ(Str(ext), c.ext) << c.path;
  }
}

}  // namespace
