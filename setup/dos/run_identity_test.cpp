#include "dos/run_identity.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "dos/file_test_fixture.h"
#include "dos/root_owned_path.h"

namespace {

namespace fs = std::filesystem;

constexpr uid_t Board = 2001;

class RootOwnedPathTest : public FileTestFixture {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "only root owns what another user cannot change";
    FileTestFixture::SetUp();
    ASSERT_EQ(chmod(Dir.c_str(), 0755), 0);
  }
};

TEST_F(RootOwnedPathTest, NamesTheFirstPartAnotherUserCanChange) {
  fs::create_directories(Dir / "root/sub");
  fs::create_directories(Dir / "board/sub");
  ASSERT_EQ(chown(Path("board").c_str(), Board, Board), 0);
  fs::create_directories(Dir / "open/sub");
  ASSERT_EQ(chmod(Path("open").c_str(), 0775), 0);
  fs::create_directories(Dir / "sticky/sub");
  ASSERT_EQ(chmod(Path("sticky").c_str(), 01777), 0);
  fs::create_symlink(Dir / "board/sub", Dir / "root/link");
  Write("root/file", "x");
  Write("root/their-file", "x");
  ASSERT_EQ(chown(Path("root/their-file").c_str(), Board, Board), 0);
  const struct {
    const char* Path;
    const char* Writer;  // relative to the fixture's directory; null: root's alone
    uid_t Owner;
  } cases[] = {
      {"root/sub", nullptr, 0},
      {"root/file", nullptr, 0},
      {"root/missing/deeper", nullptr, 0},  // the directory above it counts
      {"board/sub", "board", Board},
      {"board/missing", "board", Board},
      {"open/sub", "open", 0},
      {"sticky/sub", nullptr, 0},  // nobody else may replace sub there
      {"sticky", "sticky", 0},     // but may add to it
      {"root/link", "board", Board},
      {"root/their-file", "root/their-file", Board},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Path);
    const std::optional<ForeignWriter> writer = WriterOtherThanRoot(Path(c.Path));
    if (c.Writer == nullptr) {
      EXPECT_FALSE(writer) << writer->Path;
      continue;
    }
    ASSERT_TRUE(writer);
    EXPECT_EQ(writer->Path, fs::canonical(Path(c.Writer)).string());
    EXPECT_EQ(writer->Owner, c.Owner);
  }
}

TEST_F(RootOwnedPathTest, ProgramFileThatAnotherUserCanChangeIsRefused) {
  fs::create_directory(Dir / "root");
  Write("root/igmsetup", "x");
  EXPECT_EQ(ProgramFileRefusal(Path("root/igmsetup")), "");
  ASSERT_EQ(chown(Path("root/igmsetup").c_str(), Board, Board), 0);
  EXPECT_EQ(ProgramFileRefusal(Path("root/igmsetup"))
                .rfind("refusing to run as root: " + fs::canonical(Path("root/igmsetup")).string() +
                           " can be changed by 2001. Run igmsetup as the board's "
                           "user (sudo -u '#2001' ./igmsetup), or as root",
                       0),
            0u)
      << ProgramFileRefusal(Path("root/igmsetup"));
}

}  // namespace
