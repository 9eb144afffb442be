#include "dos/board_identity.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "console/program_end.h"
#include "dos/file_test_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr uid_t Board = 2001;
constexpr gid_t BoardGroup = 2002;

class BoardIdentityTest : public FileTestFixture {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "only root works as another user";
    FileTestFixture::SetUp();
    chmod(Dir.c_str(), 0755);
    fs::create_directory(Dir / "board");
    ASSERT_EQ(chown(Path("board").c_str(), Board, BoardGroup), 0);
    fs::create_directory(Dir / "open");
    chmod(Path("open").c_str(), 0777);
    // As sudo leaves them: root's group among the supplementary ones.
    SavedGroups = Groups();
    const gid_t rootGroup = 0;
    ASSERT_EQ(setgroups(1, &rootGroup), 0);
    Write("root-only", "secret");
    chmod(Path("root-only").c_str(), 0640);  // root's group may read
  }
  void TearDown() override {
    if (geteuid() != 0) return;
    setgroups(SavedGroups.size(), SavedGroups.data());
    FileTestFixture::TearDown();
  }
  static std::vector<gid_t> Groups() {
    std::vector<gid_t> groups(static_cast<size_t>(getgroups(0, nullptr)));
    getgroups(static_cast<int>(groups.size()), groups.data());
    return groups;
  }
  std::vector<gid_t> SavedGroups;
  // The owner and group of a file the process makes now, or -1 when it may not.
  std::pair<long, long> NewFileOwner(const std::string& name) const {
    const int fd = open(Path("open/" + name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) return {-1, -1};
    struct stat info;
    fstat(fd, &info);
    close(fd);
    return {info.st_uid, info.st_gid};
  }
};

TEST_F(BoardIdentityTest, EachDirectoryIsItsOwners) {
  const struct {
    const char* Dir;
    bool Switched;
    uid_t User;
  } cases[] = {
      {"board", true, Board},
      {"board/missing/below", true, Board},  // made, if ever, by the board's user
      {"open", false, 0},                    // root's own
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Dir);
    const BoardIdentity identity = IdentityForDirectory(Path(c.Dir));
    EXPECT_EQ(identity.Switched, c.Switched);
    if (c.Switched) {
      EXPECT_EQ(identity.User, c.User);
      EXPECT_EQ(identity.Group, BoardGroup);
    }
  }
  EXPECT_EQ(IdentityForPath(Path("board/3rdparty.dat")).User, Board);
}

// A link the board's user planted leads on with the board's rights, even
// to a directory of root's; one that root made is the sysop's own.
TEST_F(BoardIdentityTest, ALinkOnTheWayIsWorkedThroughAsItsMaker) {
  fs::create_directory_symlink(Dir / "open", Dir / "board" / "planted");
  ASSERT_EQ(lchown(Path("board/planted").c_str(), Board, BoardGroup), 0);
  fs::create_directory_symlink(Dir / "open", Dir / "roots-link");
  for (const char* dir : {"board/planted", "board/planted/below"}) {
    SCOPED_TRACE(dir);
    const BoardIdentity identity = IdentityForDirectory(Path(dir));
    EXPECT_TRUE(identity.Switched);
    EXPECT_EQ(identity.User, Board);
  }
  EXPECT_FALSE(IdentityForDirectory(Path("roots-link")).Switched);
}

// Inside, files are made and opened with the board's rights alone, root's
// supplementary groups included; afterwards root's come back whole.
TEST_F(BoardIdentityTest, WorksAsTheBoardAndComesBack) {
  const std::vector<gid_t> groups = Groups();
  {
    const WorkingAs board(IdentityForDirectory(Path("board")));
    ASSERT_EQ(board.Error, 0);
    EXPECT_EQ(NewFileOwner("as-board"), std::make_pair(long(Board), long(BoardGroup)));
    EXPECT_LT(open(Path("root-only").c_str(), O_RDONLY), 0) << "root's file read as the board";
    EXPECT_EQ(errno, EACCES);
    // A link followed from the board's directory leads on as the board.
    EXPECT_EQ(IdentityForDirectory(Dir.string()).User, Board);
    const WorkingAs again(BoardIdentity{true, 3003, 3003});
    EXPECT_EQ(NewFileOwner("inner"), std::make_pair(long(Board), long(BoardGroup))) << "a second one changed it";
  }
  EXPECT_EQ(NewFileOwner("as-root"), std::make_pair(0L, 0L));
  EXPECT_EQ(Groups(), groups);
  const int fd = open(Path("root-only").c_str(), O_RDONLY);
  EXPECT_GE(fd, 0);
  close(fd);
}

// The end of the program unwinds past a held identity: root's is back.
TEST_F(BoardIdentityTest, PutBackWhenTheProgramEndsInside) {
  EXPECT_EQ(RunWithExitSteps([&] {
              const WorkingAs board(IdentityForDirectory(Path("board")));
              EndProgram(7);
            }),
            7);
  EXPECT_EQ(NewFileOwner("after-end"), std::make_pair(0L, 0L));
}

}  // namespace
