// Things that are not regular files where the program expects one, and a
// dead run's leftovers: nothing is waited on, read for ever or replaced.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "dos/append_in_place.h"
#include "dos/file_replacement.h"
#include "dos/file_test_fixture.h"
#include "dos/text_reader.h"

namespace {

namespace fs = std::filesystem;

class OddFiles : public FileTestFixture {
 protected:
  // Each kind of node that is not a regular file, made at name; false when
  // this system does not let the test make it.
  struct Node {
    const char* Kind;
    std::function<bool(const std::string& path)> Make;
  };
  static std::vector<Node> Nodes() {
    return {
        {"FIFO", [](const std::string& path) { return mkfifo(path.c_str(), 0644) == 0; }},
        {"character device",
         [](const std::string& path) {
           // A null device of the test's own: a fault must not reach /dev/null.
           return mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
         }},
        {"socket",
         [](const std::string& path) {
           const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
           sockaddr_un address = {};
           address.sun_family = AF_UNIX;
           path.copy(address.sun_path, sizeof address.sun_path - 1);
           const bool made = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
           close(fd);
           return made;
         }},
        {"directory", [](const std::string& path) { return mkdir(path.c_str(), 0755) == 0; }},
    };
  }
  fs::file_type TypeOf(const std::string& name) const { return fs::symlink_status(Dir / name).type(); }
};

// A replacement of such a node, named or behind a link, is access denied;
// the node and the link stay as they were, and no copy is left.
TEST_F(OddFiles, OnlyARegularFileIsReplaced) {
  for (const Node& node : Nodes()) {
    SCOPED_TRACE(node.Kind);
    fs::remove_all(Dir);
    fs::create_directory(Dir);
    if (!node.Make(Path("target"))) {
      std::printf("no %s here: skipped\n", node.Kind);
      continue;
    }
    fs::create_symlink("target", Dir / "link");
    const fs::file_type type = TypeOf("target");
    EXPECT_EQ(ReplaceTextFile(Path("target"), {"new"}), 5);
    EXPECT_EQ(ReplaceTextFile(Path("link"), {"new"}), 5);
    EXPECT_EQ(TypeOf("target"), type);
    EXPECT_EQ(TypeOf("link"), fs::file_type::symlink);
    EXPECT_EQ(FileCount(), 2) << "a copy is left";
  }
}

// Opening one to read, or to append, never waits (a FIFO with no writer)
// and never reads on for ever (/dev/zero): it is access denied.
TEST_F(OddFiles, OnlyARegularFileIsOpened) {
  fs::create_symlink("/dev/zero", Dir / "zero");
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0644), 0);
  for (const char* name : {"zero", "fifo"}) {
    SCOPED_TRACE(name);
    TextReader reader;
    EXPECT_EQ(OpenTextForReading(reader, Path(name)), 5);
    EXPECT_EQ(AppendTextLines(Path(name), {"news"}), 5);
  }
}

// A link whose target is missing is not a missing file: the link stays.
TEST_F(OddFiles, ALinkToNothingIsNotReplaced) {
  fs::create_symlink("gone/list.dat", Dir / "list.dat");
  fs::create_symlink("gone.dat", Dir / "other.dat");
  EXPECT_EQ(ReplaceTextFile(Path("list.dat"), {"new"}), 3) << "its directory is missing";
  EXPECT_EQ(ReplaceTextFile(Path("other.dat"), {"new"}), 2);
  EXPECT_EQ(fs::read_symlink(Dir / "list.dat"), "gone/list.dat");
  EXPECT_EQ(fs::read_symlink(Dir / "other.dat"), "gone.dat");
  EXPECT_EQ(FileCount(), 2);
}

// A dead run's temporary file, even one under this process's own id (so it
// is in a container, where every run is process 1), is replaced, and its
// lock file serves as the lock: neither is a reason to fail.
TEST_F(OddFiles, LeftoversOfADeadRunAreReplaced) {
  Write("tcbank.cfg", "old\r\n");
  const std::string leftover = "tcbank.cfg.new-" + std::to_string(getpid());
  Write(leftover, "half a cop");
  chmod(Path(leftover).c_str(), 0);
  Write(LockFileName, "");
  EXPECT_EQ(ReplaceTextFile(Path("tcbank.cfg"), {"1", "2"}), 0);
  EXPECT_EQ(Read("tcbank.cfg"), "1\r\n2\r\n");
  // A lock file that the run did not make serves it, and stays.
  EXPECT_EQ(FileCount(), 2);
  EXPECT_EQ(Read(LockFileName), "");
}

}  // namespace
