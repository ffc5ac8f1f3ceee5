// The repair engine on real files: where occurrences lie relative to the 16,384-byte
// blocks decides how the engine must handle them, so the cases are placed around the
// block boundaries. A FIFO as destination shows which cases need a seek.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "patcher/patch_engine.h"

namespace {

using Bytes = std::vector<unsigned char>;

const Bytes kPattern(DelayPattern, DelayPattern + kPatternLength);

class TempDir {
 public:
  TempDir() {
    char tmpl[] = "/tmp/patchengine-XXXXXX";
    path_ = mkdtemp(tmpl);
  }
  ~TempDir() { std::system(("rm -rf " + path_).c_str()); }
  std::string File(const char* name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

void WriteFile(const std::string& path, const Bytes& data) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), data.size());
}

Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Filler that never forms the pattern: no byte F7.
Bytes Filler(size_t size) {
  Bytes b(size);
  for (size_t i = 0; i < size; ++i) b[i] = static_cast<unsigned char>(i * 7 % 0xF0);
  return b;
}

void Put(Bytes& b, size_t at, const Bytes& what) { std::copy(what.begin(), what.end(), b.begin() + at); }

// The repair as it must look: bytes 4, 7 and 8 of each occurrence changed.
Bytes Repaired(Bytes b, const std::vector<size_t>& at) {
  for (size_t p : at) {
    b[p + 4] = 0xB8;
    b[p + 7] = 0x90;
    b[p + 8] = 0x90;
  }
  return b;
}

struct Case {
  const char* what;
  size_t size;
  std::vector<size_t> occurrences;  // where the pattern is put
  std::vector<size_t> replaced;     // which of them the engine must replace
};

const size_t B = kBlockSize;

const Case kCases[] = {
    {"empty file", 0, {}, {}},
    {"shorter than the pattern", 8, {}, {}},
    {"no occurrence, several blocks", 3 * B + 77, {}, {}},
    {"at offset 0", 100, {0}, {0}},
    {"last byte is the file's last", 1000, {991}, {991}},
    {"exactly the pattern", 9, {0}, {0}},
    {"1 byte before a boundary", 2 * B, {B - 1}, {B - 1}},
    {"2 bytes before a boundary", 2 * B, {B - 2}, {B - 2}},
    {"3 bytes before a boundary", 2 * B, {B - 3}, {B - 3}},
    {"4 bytes before a boundary", 2 * B, {B - 4}, {B - 4}},
    {"5 bytes before a boundary", 2 * B, {B - 5}, {B - 5}},
    {"6 bytes before a boundary", 2 * B, {B - 6}, {B - 6}},
    {"7 bytes before a boundary", 2 * B, {B - 7}, {B - 7}},
    {"8 bytes before a boundary", 2 * B, {B - 8}, {B - 8}},
    {"9 bytes before a boundary: inside the first block", 2 * B, {B - 9}, {B - 9}},
    {"exactly at a boundary", 2 * B, {B}, {B}},
    {"straddling the second boundary", 3 * B + 5, {2 * B - 4}, {2 * B - 4}},
    {"two in one window: only the first", 4000, {100, 2000}, {100}},
    {"one in the carry and one in the same window", 2 * B, {B - 3, B + 500}, {B - 3}},
    {"one per block", 3 * B + 100, {10, B + 10, 2 * B + 5000, 3 * B + 91}, {10, B + 10, 2 * B + 5000, 3 * B + 91}},
    {"length an exact multiple of the block, pattern at the end", 2 * B, {2 * B - 9}, {2 * B - 9}},
};

class PatchEngine : public ::testing::Test {
 protected:
  TempDir dir;
  std::string src = dir.File("PROG.BAK"), dst = dir.File("PROG.EXE");
  void SetUp() override {
    BackupName = ShortString(src.c_str());
    TargetName = ShortString(dst.c_str());
  }
};

TEST_F(PatchEngine, ReplacesTheFirstOccurrenceOfEachWindow) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Bytes in = Filler(c.size);
    for (size_t p : c.occurrences) Put(in, p, kPattern);
    WriteFile(src, in);
    bool result = CopyAndPatch();
    EXPECT_EQ(result, !c.replaced.empty());
    EXPECT_TRUE(CopyComplete);
    EXPECT_EQ(ReadFile(dst), Repaired(in, c.replaced));
    EXPECT_EQ(ReadFile(src), in) << "the backup must stay as it was";
  }
}

TEST_F(PatchEngine, AlreadyRepairedFileIsCopiedUnchanged) {
  Bytes in = Filler(B + 300);
  Put(in, 200, kPattern);
  Bytes once = Repaired(in, {200});
  WriteFile(src, once);
  EXPECT_FALSE(CopyAndPatch());
  EXPECT_TRUE(CopyComplete);
  EXPECT_EQ(ReadFile(dst), once);
}

// The destination is a FIFO: it cannot seek, so a case that needs no rewrite of the
// carry succeeds and one that does fails at the seek.
TEST_F(PatchEngine, OnlyOccurrencesStartingInTheCarryNeedASeek) {
  struct SeekCase {
    size_t at;
    bool needsSeek;
  } cases[] = {{B, false}, {B + 1, false}, {B - 1, true}, {B - 8, true}, {B - 9, false}};
  for (const SeekCase& c : cases) {
    SCOPED_TRACE(c.at);
    Bytes in = Filler(2 * B);
    Put(in, c.at, kPattern);
    WriteFile(src, in);
    unlink(dst.c_str());
    ASSERT_EQ(mkfifo(dst.c_str(), 0600), 0);
    // Opened without waiting for a writer; read until the engine is done and the
    // FIFO has no writer any more.
    int fd = open(dst.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    std::atomic<bool> done{false};
    Bytes got;
    std::thread reader([&] {
      unsigned char buf[4096];
      for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n > 0) got.insert(got.end(), buf, buf + n);
        else if (n == 0 && done) break;
        else usleep(500);
      }
    });
    bool result = CopyAndPatch();
    done = true;
    reader.join();
    close(fd);
    EXPECT_EQ(result, !c.needsSeek);
    if (!c.needsSeek) {
      EXPECT_EQ(got, Repaired(in, {c.at}));
    }
    unlink(dst.c_str());
  }
}

TEST_F(PatchEngine, MissingSourceCreatesNothing) {
  unlink(src.c_str());
  EXPECT_FALSE(CopyAndPatch());
  EXPECT_FALSE(DestinationCreated);
  EXPECT_NE(access(dst.c_str(), F_OK), 0);
}

TEST_F(PatchEngine, DestinationThatCannotBeCreated) {
  WriteFile(src, Filler(100));
  TargetName = ShortString(dir.File("no-such-dir/PROG.EXE").c_str());
  EXPECT_FALSE(CopyAndPatch());
  EXPECT_FALSE(DestinationCreated);
  EXPECT_FALSE(CopyComplete);
}

TEST_F(PatchEngine, CopyKeepsThePermissionBits) {
  WriteFile(src, Filler(100));
  chmod(src.c_str(), 0751);
  CopyAndPatch();
  struct stat st;
  ASSERT_EQ(stat(dst.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0751u);
}

}  // namespace
