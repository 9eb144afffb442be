#include "dos/append_in_place.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "dos/file_ops.h"
#include "dos/file_test_fixture.h"

namespace {

using AppendInPlaceTest = FileTestFixture;

TEST_F(AppendInPlaceTest, CutsAtAnEndMarkInTheLast128Bytes) {
  struct Case {
    const char* name;
    std::string before, after;
  };
  const std::string far = "x\x1a" + std::string(200, 'y');
  const std::string edge = "x\x1a" + std::string(126, 'y');  // the mark is the 128th byte from the end
  const Case cases[] = {
      {"marks at the end", "old\r\n\x1a\x1a", "old\r\nnew\r\n"},
      {"cut at the first mark",
       "a\x1a"
       "b\x1a"
       "c",
       "anew\r\n"},
      {"a mark further back stays", far, far + "new\r\n"},
      {"a mark 128 bytes from the end is cut", edge, "xnew\r\n"},
      {"no mark", "old", "oldnew\r\n"},
      {"empty file", "", "new\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write("Lognow.txt", c.before);
    EXPECT_EQ(AppendTextLines(Path("LOGNOW.TXT"), {"new"}), 0);
    EXPECT_EQ(Read("Lognow.txt"), c.after);
  }
  EXPECT_EQ(AppendTextLines(Path("missing.txt"), {"new"}), 2);
  EXPECT_FALSE(std::filesystem::exists(Dir / "missing.txt"));
}

TEST_F(AppendInPlaceTest, FailedCutLeavesTheFileAsItWas) {
  Write("Lognow.txt", "old\r\n\x1a");
  InjectFileFault(FileOp::Truncate, 1, EIO);
  EXPECT_EQ(AppendTextLines(Path("Lognow.txt"), {"new"}), 101);
  ClearFileFaults();
  EXPECT_EQ(Read("Lognow.txt"), "old\r\n\x1a");
}

// A write that the file-size limit cuts short (a full disk the same) takes
// the bytes that went out back out and puts the end mark back.
TEST_F(AppendInPlaceTest, ShortWriteLeavesTheFileAsItWas) {
  for (const std::string before : {"old\r\n\x1a", "old\r\n"}) {
    SCOPED_TRACE(before.size());
    Write("Lognow.txt", before);
    const pid_t child = fork();
    if (child == 0) {
      static_cast<void>(signal(SIGXFSZ, SIG_IGN));
      const rlimit limit = {9, 9};  // room for part of the line
      setrlimit(RLIMIT_FSIZE, &limit);
      _exit(AppendTextLines(Path("Lognow.txt"), {"a line of news"}));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 101);
    EXPECT_EQ(Read("Lognow.txt"), before);
  }
}

}  // namespace
