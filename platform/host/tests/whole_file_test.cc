#include "platform/host/whole_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// A scratch directory of the test's own, removed with what it holds.
class WholeFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/whole-file-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir_ = name;
  }
  void TearDown() override { std::system(("rm -rf " + dir_).c_str()); }

  std::string Write(const std::string& name, const std::vector<u8>& bytes) {
    std::string path = dir_ + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    EXPECT_NE(f, nullptr);
    if (f) {
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
    return path;
  }

  std::string dir_;
};

std::vector<u8> Pattern(size_t size) {
  std::vector<u8> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<u8>(i * 7 + i / 251);
  return bytes;
}

TEST_F(WholeFileTest, ReadsEveryByteOfFilesOfAnySize) {
  // Sizes around the reader's 64 KB pieces, where a lost or doubled piece shows.
  for (size_t size : {size_t{0}, size_t{1}, size_t{65535}, size_t{65536}, size_t{65537},
                      size_t{3 * 65536 + 5}}) {
    std::vector<u8> want = Pattern(size);
    std::string path = Write("f" + std::to_string(size), want);
    std::vector<u8> got{1, 2, 3};  // anything there before is replaced
    std::string error;
    ASSERT_TRUE(ReadWholeFile(path, &got, &error)) << size << ": " << error;
    EXPECT_EQ(got, want) << size << " bytes";
  }
}

TEST_F(WholeFileTest, SaysWhyWhenThereIsNothingToRead) {
  struct Case {
    const char* what;
    std::string path;
    const char* reason;
  };
  const Case cases[] = {
      {"missing file", dir_ + "/none.fli", "No such file or directory"},
      {"a directory", dir_, "Is a directory"},
      {"a file's path as a folder", Write("plain", Pattern(10)) + "/x", "Not a directory"},
  };
  for (const Case& c : cases) {
    std::vector<u8> got{1, 2, 3};
    std::string error;
    EXPECT_FALSE(ReadWholeFile(c.path, &got, &error)) << c.what;
    EXPECT_EQ(error, c.reason) << c.what;
    EXPECT_TRUE(got.empty()) << c.what;
  }
}

}  // namespace
