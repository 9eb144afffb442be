// Who the files belong to after a replacement, in a run started as root
// and as a sysop who is only in the board's group.
#include "dos/file_owner.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "dos/file_replacement.h"
#include "dos/file_test_fixture.h"
#include "testing/root_run.h"

namespace {

namespace fs = std::filesystem;

constexpr uid_t Board = 2001, Other = 4331, Sysop = 2002;
constexpr gid_t BoardGroup = 3000;

class FileOwnerTest : public FileTestFixture {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "only root gives files away";
    FileTestFixture::SetUp();
    chmod(Dir.c_str(), 0755);
    fs::create_directory(Dir / "board");
    ASSERT_EQ(chown(Path("board").c_str(), Board, BoardGroup), 0);
    chmod(Path("board").c_str(), 0770);
  }
  void WriteOwned(const std::string& name, uid_t user, gid_t group, mode_t mode) const {
    Write(name, "old\r\n");
    ASSERT_EQ(chown(Path(name).c_str(), user, group), 0);
    ASSERT_EQ(chmod(Path(name).c_str(), mode), 0);
  }
  void ExpectOwned(const std::string& name, uid_t user, gid_t group, mode_t mode) const {
    SCOPED_TRACE(name);
    struct stat info;
    ASSERT_EQ(stat(Path(name).c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, user);
    EXPECT_EQ(info.st_gid, group);
    EXPECT_EQ(info.st_mode & 07777, mode);
    EXPECT_EQ(Read(name), "new\r\n");
  }
};

// Started as root, the run is the board's user: a file of another owner
// that it replaces becomes the board's, without a set-group-ID bit that
// would now be the board's group's; the board's own keep theirs.
TEST_F(FileOwnerTest, StartedAsRootTheFilesAreTheBoards) {
  WriteOwned("board/other.cfg", Other, BoardGroup, 02664);
  WriteOwned("board/own.cfg", Board, BoardGroup, 02664);
  for (const char* name : {"board/other.cfg", "board/own.cfg", "board/new.cfg"}) {
    const CommandResult result = RunStartedByRoot(Path("board"), [&] {
      return CommandResult{"", "", ReplaceTextFile(Path(name), {"new"})};
    });
    EXPECT_EQ(result.ExitCode, 0) << name << result.Err;
  }
  ExpectOwned("board/other.cfg", Board, BoardGroup, 0664);
  ExpectOwned("board/own.cfg", Board, BoardGroup, 02664);
  const mode_t mask = umask(0);
  umask(mask);
  ExpectOwned("board/new.cfg", Board, BoardGroup, 0666 & ~mask);
}

// Owner and group are set one at a time: the sysop cannot keep the owner,
// but keeps the group, so the game's user can still read the file.
TEST_F(FileOwnerTest, AGroupMemberKeepsTheGroup) {
  WriteOwned("board/tc.cfg", Board, BoardGroup, 0660);
  const pid_t child = fork();
  if (child == 0) {
    if (setgroups(1, &BoardGroup) != 0 || setgid(Sysop) != 0 || setuid(Sysop) != 0) _exit(90);
    _exit(ReplaceTextFile(Path("board/TC.CFG"), {"new"}));
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  ExpectOwned("board/tc.cfg", Sysop, BoardGroup, 0660);
}

}  // namespace
