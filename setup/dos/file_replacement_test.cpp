#include "dos/file_replacement.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <vector>

#include "console/program_end.h"
#include "dos/create_file.h"
#include "dos/file_ops.h"
#include "dos/file_test_fixture.h"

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

// Until the copy is complete, only the process can read or change it; the
// finished file has the old file's mode, or a new file's.
TEST_F(FileReplacementTest, TheCopyIsTheProcesssAloneUntilComplete) {
  Write("shared.cfg", "old\r\n");
  chmod(Path("shared.cfg").c_str(), 0664);
  const mode_t mask = umask(022);
  for (const char* name : {"shared.cfg", "new.cfg"}) {
    SCOPED_TRACE(name);
    FileReplacement file;
    ASSERT_EQ(BeginReplacement(file, Path(name)), 0);
    WriteTextLine(file, std::string(100000, 'n'));  // some of it on disk already
    struct stat copy;
    ASSERT_EQ(stat(file.TempPath.c_str(), &copy), 0);
    EXPECT_EQ(copy.st_mode & 07777, 0600u);
    EXPECT_EQ(copy.st_uid, geteuid());
    ASSERT_EQ(CommitReplacement(file), 0);
  }
  umask(mask);
  EXPECT_EQ(fs::status(Dir / "shared.cfg").permissions(), fs::perms(0664));
  EXPECT_EQ(fs::status(Dir / "new.cfg").permissions(), fs::perms(0644));
}

// As root (in root's own directories), a replaced file keeps its owner
// and group, and its set-group-ID bit, which giving a file away clears; a
// directory of another user's is refused, and nothing is made there.
TEST_F(FileReplacementTest, OwnerAndGroupAsRoot) {
  if (geteuid() != 0) GTEST_SKIP() << "only root gives files away";
  chmod(Dir.c_str(), 0755);
  Write("board.cfg", "old\r\n");
  ASSERT_EQ(chown(Path("board.cfg").c_str(), 4321, 4322), 0);
  ASSERT_EQ(chmod(Path("board.cfg").c_str(), 02750), 0);
  fs::create_directory(Dir / "lord");
  ASSERT_EQ(chown(Path("lord").c_str(), 4331, 4332), 0);
  EXPECT_EQ(ReplaceTextFile(Path("BOARD.CFG"), {"new"}), 0);
  EXPECT_EQ(ReplaceTextFile(Path("LORD/new.cfg"), {"new"}), 5);
  EXPECT_EQ(CreateFileIfMissing(Path("lord/empty.cfg")), 5);
  EXPECT_TRUE(fs::is_empty(Dir / "lord"));
  struct stat info;
  ASSERT_EQ(stat(Path("board.cfg").c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 4321u);
  EXPECT_EQ(info.st_gid, 4322u);
  EXPECT_EQ(info.st_mode & 07777, 02750u);
  EXPECT_EQ(Read("board.cfg"), "new\r\n");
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

// A file's bytes go into the copy as they are, in the kernel or, where the
// kernel cannot copy between the two files (a file opened for appending),
// by reads and writes; a failed read or write on the way is told apart.
TEST_F(FileReplacementTest, CopiedRangesAreTheFilesBytes) {
  std::string bytes;
  for (int i = 0; bytes.size() < 300000; ++i) bytes += std::to_string(i) + "\r\n";
  Write("from.dat", bytes);
  const int in = open(Path("from.dat").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(in, 0);
  for (const int flags : {O_WRONLY, O_WRONLY | O_APPEND}) {
    SCOPED_TRACE(flags);
    const int out = open(Path("to.dat").c_str(), flags | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(out, 0);
    size_t copied = 0;
    bool readFailed = true;
    EXPECT_TRUE(SysCopyRange(in, 7, out, 200000, copied, readFailed));
    EXPECT_EQ(copied, 200000u);
    EXPECT_TRUE(SysCopyRange(in, 290000, out, 200000, copied, readFailed));  // short at the file's end
    EXPECT_EQ(copied, bytes.size() - 290000);
    close(out);
    EXPECT_TRUE(Read("to.dat") == bytes.substr(7, 200000) + bytes.substr(290000));
    EXPECT_EQ(lseek(in, 0, SEEK_CUR), 0) << "the source's position moved";
  }
  const int out = open(Path("to.dat").c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  for (const FileOp op : {FileOp::Read, FileOp::Write}) {
    size_t copied = 0;
    bool readFailed = false;
    InjectFileFault(op, 1, EIO);
    EXPECT_FALSE(SysCopyRange(in, 0, out, 1000, copied, readFailed));
    ClearFileFaults();
    EXPECT_EQ(errno, EIO);
    EXPECT_EQ(readFailed, op == FileOp::Read);
  }
  close(out);
  close(in);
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

// The copies that runs which died left beside a file go with its next
// replacement; a live run's copy, another file's and every other name stay.
TEST_F(FileReplacementTest, CopiesOfDeadRunsGo) {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  ASSERT_EQ(waitpid(child, nullptr, 0), child);
  const std::string dead = std::to_string(child), alive = std::to_string(getppid());
  const std::vector<std::string> gone = {"TC.Cfg.new-" + dead, "TC.Cfg.old-" + dead};
  const std::vector<std::string> kept = {
      "TC.Cfg",      "TC.Cfg.new-" + alive, "tcbank.cfg.new-" + dead, "TC.Cfg.new-" + dead + "x",
      "TC.Cfg.new-", "TC.Cfg.bak-" + dead,  "TC.Cfg.new--" + dead};
  for (const std::string& name : gone) Write(name, "left\r\n");
  for (const std::string& name : kept) Write(name, "kept\r\n");
  EXPECT_EQ(ReplaceTextFile(Path("TC.Cfg"), {"new"}), 0);
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(Dir)) names.insert(entry.path().filename().string());
  EXPECT_EQ(names, std::set<std::string>(kept.begin(), kept.end()));
  EXPECT_EQ(Read("TC.Cfg"), "new\r\n");
}

}  // namespace
