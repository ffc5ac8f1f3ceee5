#include <gtest/gtest.h>

#include <string>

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
