#include "dos/file_replacement.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "dos/file_ops.h"
#include "dos/file_test_fixture.h"
#include "console/program_end.h"

namespace {

namespace fs = std::filesystem;

using FileReplacementTest = FileTestFixture;

TEST_F(FileReplacementTest, KeepsPermissionsAndSymbolicLinks) {
  Write("real.cfg", "old\r\n");
  chmod(Path("real.cfg").c_str(), 0640);
  fs::create_symlink("real.cfg", Dir / "link.cfg");
  EXPECT_EQ(ReplaceTextFile(Path("LINK.CFG"), {"new", ""}), 0);
  EXPECT_TRUE(fs::is_symlink(Dir / "link.cfg"));
  EXPECT_EQ(Read("real.cfg"), "new\r\n\r\n");
  EXPECT_EQ(fs::status(Dir / "real.cfg").permissions(), fs::perms(0640));
  EXPECT_EQ(FileCount(), 2) << "no temporary file left";
}

// A write that fails in the middle of a large replacement (written in
// several pieces) leaves the old file and no temporary file.
TEST_F(FileReplacementTest, FailedWriteKeepsTheOldFile) {
  Write("list.dat", "old\r\n");
  const std::vector<std::string> lines(1000, std::string(200, 'n'));
  InjectFileFault(FileOp::Write, 2, ENOSPC);
  EXPECT_EQ(ReplaceTextFile(Path("LIST.DAT"), lines), 101);
  ClearFileFaults();
  EXPECT_EQ(Read("list.dat"), "old\r\n");
  EXPECT_EQ(FileCount(), 1) << "temporary file left";
}

// The end of the program unwinds past an unfinished replacement: its
// temporary file goes, the old file stays, the descriptor is closed.
TEST_F(FileReplacementTest, AbandonedWhenTheProgramEnds) {
  Write("list.dat", "old\r\n");
  std::string tempPath;
  const int exitCode = RunWithExitSteps([&] {
    FileReplacement file;
    ASSERT_EQ(BeginReplacement(file, Path("list.dat"), Path("list.tmp")), 0);
    WriteTextLine(file, "new");
    ASSERT_EQ(FinishReplacementCopy(file), 0);
    tempPath = file.TempPath;
    EndProgram(7);
  });
  EXPECT_EQ(exitCode, 7);
  EXPECT_EQ(tempPath, Path("list.tmp"));
  EXPECT_EQ(Read("list.dat"), "old\r\n");
  EXPECT_EQ(FileCount(), 1) << "temporary file left";
}

}  // namespace
