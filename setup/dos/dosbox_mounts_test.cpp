#include "dos/dosbox_mounts.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include "dos/file_test_fixture.h"

namespace {

TEST(DosboxMounts, AutoexecMountLines) {
  struct Case {
    std::string Text, Error;
    std::map<char, std::string> Drives;
  };
  const std::string head = "[sdl]\nfullscreen=false\n\n[autoexec]\n";
  const Case cases[] = {
      {head + "mount c /srv/bbs\n", "", {{'C', "/srv/bbs"}}},
      {head + "mount d \"/srv/bbs/doors\"\n", "", {{'D', "/srv/bbs/doors"}}},
      {head + "MOUNT C: \"/srv/my bbs\" -t dir -freesize 1024\r\n", "", {{'C', "/srv/my bbs"}}},
      {head + "@mount -t dir c /srv/bbs -label BBS\n  mount e /srv/e -ro -nocachedir\n",
       "",
       {{'C', "/srv/bbs"}, {'E', "/srv/e"}}},
      {head + "mount c ~/dos\nmount d ~\n", "", {{'C', "/home/bbs/dos"}, {'D', "/home/bbs"}}},
      {head + "# mount c /commented\nrem mount d /remark\necho mount e /echoed\nmount\nc:\ncd doors\n"
              "mount c /srv/bbs\n",
       "",
       {{'C', "/srv/bbs"}}},
      // As in DOSBox: a second mount of a drive fails, an unmount frees it.
      {head + "mount c /first\nmount c /second\nmount d /old\nmount -u d\nmount d /new\n",
       "",
       {{'C', "/first"}, {'D', "/new"}}},
      // Only the [autoexec] section's lines are run.
      {"[dosbox]\nmount c /not/run\n" + head + "mount d /srv/d\n[serial]\nmount e /not/run\n", "", {{'D', "/srv/d"}}},
      {"[AutoExec]\nmount c /srv/bbs\n", "", {{'C', "/srv/bbs"}}},
      {head + "mount c\n", "line 5 \"mount c\" names no directory", {}},
      {head + "\nmount c \"/srv/bbs\n", "line 6 \"mount c \"/srv/bbs\" has a quote that does not end", {}},
      {head + "mount c /srv/my bbs\n",
       "line 5 \"mount c /srv/my bbs\" has more than a drive and a directory (a directory with spaces needs quotes)",
       {}},
      {head + "mount cd /srv/bbs\n", "line 5 \"mount cd /srv/bbs\" names no drive letter", {}},
      {head + "mount 1 /srv/bbs\n", "line 5 \"mount 1 /srv/bbs\" names no drive letter", {}},
      {head + "mount c dos\n", "line 5 \"mount c dos\" names a directory that does not start at /", {}},
      {head + "mount -u\n", "line 5 \"mount -u\" names no drive letter", {}},
      {head + "c:\n", "no mount line in its [autoexec] section", {}},
      {"mount c /srv/bbs\n", "no mount line in its [autoexec] section", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    DriveMapRecord map;
    map[25] = "untouched";
    EXPECT_EQ(ParseDosboxMounts(c.Text, "/home/bbs", map), c.Error);
    if (!c.Error.empty()) {
      EXPECT_EQ(map[25], "untouched") << "a wrong file changes nothing";
      continue;
    }
    for (int index = 0; index < 26; ++index) {
      const auto drive = c.Drives.find(char('A' + index));
      EXPECT_EQ(map[index], drive == c.Drives.end() ? "" : drive->second) << char('A' + index);
    }
  }
}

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

}  // namespace
