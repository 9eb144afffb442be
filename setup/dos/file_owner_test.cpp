// Who the files belong to after a replacement, as root in a board's
// directory and as a sysop who is only in the board's group.
#include "dos/file_owner.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "dos/file_replacement.h"
#include "dos/file_test_fixture.h"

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

// Root works in the board's directory as the board, yet keeps the owner
// that the board could not have given; a set-group-ID bit only stays on a
// file that is the board's own.
TEST_F(FileOwnerTest, AsRootInTheBoardsDirectory) {
  WriteOwned("board/other.cfg", Other, BoardGroup, 02664);
  WriteOwned("board/own.cfg", Board, BoardGroup, 02664);
  for (const char* name : {"board/other.cfg", "board/own.cfg", "board/new.cfg"})
    EXPECT_EQ(ReplaceTextFile(Path(name), {"new"}), 0) << name;
  ExpectOwned("board/other.cfg", Other, BoardGroup, 0664);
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
