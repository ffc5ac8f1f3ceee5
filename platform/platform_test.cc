#include <gtest/gtest.h>

#include <string>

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
