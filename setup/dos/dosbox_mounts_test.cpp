#include "dos/dosbox_mounts.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dos/file_test_fixture.h"

namespace {

TEST(DosboxMounts, HomeWithoutADirectoryIsRefused) {
  DriveMapRecord map;
  EXPECT_EQ(ParseDosboxMounts("[autoexec]\nmount c ~/dos\n", "", map),
            "line 2 \"mount c ~/dos\" names \"~\", but the file's owner has no home directory");
}

using DosboxFileTest = FileTestFixture;

TEST_F(DosboxFileTest, TheFilesOwnersHomeAndTheFileNamedInErrors) {
  Write("dosbox.conf", "[autoexec]\nmount c ~/bbs\n");
  struct stat info;
  ASSERT_EQ(stat(Path("dosbox.conf").c_str(), &info), 0);
  const passwd* owner = getpwuid(info.st_uid);
  ASSERT_NE(owner, nullptr);
  DriveMapRecord map;
  EXPECT_EQ(ReadDosboxMounts(Path("dosbox.conf"), map), "");
  EXPECT_EQ(map['C' - 'A'], std::string(owner->pw_dir) + "/bbs");

  Write("bad.conf", "[autoexec]\nmount c\n");
  EXPECT_EQ(ReadDosboxMounts(Path("bad.conf"), map), Path("bad.conf") + " line 2 \"mount c\" names no directory");
  EXPECT_EQ(ReadDosboxMounts(Path("none.conf"), map), Path("none.conf") + ": No such file or directory");
  ASSERT_EQ(mkfifo(Path("fifo.conf").c_str(), 0600), 0);
  EXPECT_EQ(ReadDosboxMounts(Path("fifo.conf"), map), Path("fifo.conf") + ": not a regular file");
  EXPECT_EQ(map['C' - 'A'], std::string(owner->pw_dir) + "/bbs") << "a failed read keeps the map";
}

// A sparse file of gigabytes, and a file of /proc whose size says 0 but
// that reads on for gigabytes: refused by name, never read whole.
TEST_F(DosboxFileTest, AFileOfMoreThanAMegabyteIsRefused) {
  Write("huge.conf", "[autoexec]\nmount c /srv\n");
  ASSERT_EQ(truncate(Path("huge.conf").c_str(), off_t{6} << 30), 0);
  DriveMapRecord map;
  EXPECT_EQ(ReadDosboxMounts(Path("huge.conf"), map),
            Path("huge.conf") + " is larger than 1 MB: not a DOSBox configuration");
  EXPECT_EQ(ReadDosboxMounts("/proc/self/pagemap", map),
            "/proc/self/pagemap is larger than 1 MB: not a DOSBox configuration");
  Write("large.conf", "[autoexec]\nmount c /srv\n" + std::string(1 << 20, '#'));
  EXPECT_EQ(ReadDosboxMounts(Path("large.conf"), map),
            Path("large.conf") + " is larger than 1 MB: not a DOSBox configuration");
}

}  // namespace
