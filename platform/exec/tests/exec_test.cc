// Exec over the host twin: the status rules (0 whatever the exit code, the DOS code,
// 150 plus the critical-error number), the command tail, and the twin's drive table as
// the menu's launcher tests will use it.

#include <gtest/gtest.h>

#include "platform/exec/critical.h"
#include "platform/exec/exec.h"
#include "platform/exec/host/exec_twin.h"
#include "platform/exec/tail.h"

namespace {

TEST(Exec, StatusOfEachKindOfStart) {
  ExecTwin::Reset();
  ExecTwin::AddProgram("C:\\VC\\VC.EXE", 7);
  ExecTwin::AddFile("C:\\VC\\README.EXE", 11);
  ExecTwin::AddFile("D:\\WIN95\\SETUP.EXE", 8);
  ExecTwin::SetDrive('A', ExecTwin::Drive::NotReady);
  struct Case {
    const char* path;
    u16 dosError;
  } cases[] = {
      {"C:\\vc\\vc.exe", 0},          // ran, exit code 7: still a success
      {"C:\\VC\\NC.EXE", 2},          // folder there, file not
      {"C:\\NC\\NC.EXE", 3},          // no such folder
      {"C:\\VC\\README.EXE", 11},     // not an executable
      {"D:\\WIN95\\SETUP.EXE", 8},    // too big for the memory left
      {"Q:\\VC\\VC.EXE", 15},         // no such drive
      {"A:\\KERBEL.EXE", 152},        // no medium: failed by the critical-error handler
      {"C:\\vc\\vc.exe", 0},          // the noted critical error does not stick
  };
  for (const Case& c : cases) {
    DosError = 0xBEEF;
    Exec(c.path, "");
    EXPECT_EQ(DosError, c.dosError) << c.path;
  }
  EXPECT_EQ(DosExitCode(), 7);
  ASSERT_EQ(ExecTwin::Log().size(), sizeof cases / sizeof cases[0]);
  EXPECT_EQ(ExecTwin::Log()[6].code, 83) << "what DOS gave the start the handler failed";
}

TEST(Exec, AbsentDriveCodeCanBeSetToWhatTheMachineGives) {
  ExecTwin::Reset();
  ExecTwin::SetAbsentDriveError(3);
  Exec("Z:\\PMAGIC80\\pqmagic.exe", "");
  EXPECT_EQ(DosError, 3);
}

TEST(Exec, NestedStartsLogTheirOwnOutcomes) {
  // A tool that, while it runs, starts a program that is not there.
  ExecTwin::Reset();
  ExecTwin::AddProgram("F:\\TOOL.EXE", 0, [] { Exec("F:\\GONE.EXE", ""); });
  Exec("F:\\TOOL.EXE", "");
  EXPECT_EQ(DosError, 0);
  const auto& log = ExecTwin::Log();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].path, "F:\\TOOL.EXE");
  EXPECT_EQ(log[0].code, 0);
  EXPECT_EQ(log[1].code, 2);
}

TEST(Exec, CriticalErrorMapsOnlyAFailureAfterIt) {
  ExecTwin::Reset();
  ExecTwin::SetDrive('B', ExecTwin::Drive::NotReady);
  Exec("B:\\X.EXE", "");
  EXPECT_EQ(DosError, 152);
  EXPECT_EQ(StatusAfterFailure(83), 83);  // the note was taken by that start
  ClearCriticalError();
  EXPECT_EQ(StatusAfterFailure(5), 5);
}

TEST(Exec, CommandTailIsLengthTextAndCr) {
  struct Case {
    int length;
    int kept;
  } cases[] = {{0, 0}, {1, 1}, {126, 126}, {127, 126}, {255, 126}};
  for (const Case& c : cases) {
    ShortString text;
    for (int i = 0; i < c.length; ++i) text.Append(static_cast<char>('a' + i % 26));
    u8 out[kMaxTailText + 2 + 1];
    out[kMaxTailText + 2] = 0x5A;  // guard
    BuildCommandTail(text, out);
    EXPECT_EQ(out[0], c.kept) << c.length;
    EXPECT_EQ(out[1 + c.kept], '\r') << c.length;
    if (c.kept > 0) {
      EXPECT_EQ(out[c.kept], 'a' + (c.kept - 1) % 26);
    }
    EXPECT_EQ(out[kMaxTailText + 2], 0x5A);
  }
  ExecTwin::Reset();
  ExecTwin::AddProgram("C:\\A.EXE");
  Exec("C:\\A.EXE", " /s hello");
  EXPECT_EQ(ExecTwin::Log().back().tail, " /s hello");
}

}  // namespace
