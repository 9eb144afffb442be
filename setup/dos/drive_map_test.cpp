#include "dos/drive_map.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "dos/dos_error.h"
#include "dos/dos_path.h"
#include "dos/dosbox_mounts.h"
#include "dos/file_test_fixture.h"
#include "frame/file_exists.h"

namespace {

struct Case {
  std::string Text, Error;
  std::map<char, std::string> Drives;
};

// Each text read into a map that holds a drive already: the drives it
// gives, or its error with the map as it was.
template <size_t N, typename Parse>
void ExpectMaps(const Case (&cases)[N], Parse parse) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    DriveMapRecord map;
    map[25] = "untouched";
    EXPECT_EQ(parse(c.Text, map), c.Error);
    if (!c.Error.empty()) {
      EXPECT_EQ(map[25], "untouched") << "a wrong text changes nothing";
      continue;
    }
    for (int index = 0; index < 26; ++index) {
      const auto drive = c.Drives.find(char('A' + index));
      EXPECT_EQ(map[index], drive == c.Drives.end() ? "" : drive->second) << char('A' + index);
    }
  }
}

TEST(ParseDriveMap, Texts) {
  const Case cases[] = {
      {"", "", {}},
      {"C=/srv/bbs/c;D=/srv/bbs/doors", "", {{'C', "/srv/bbs/c"}, {'D', "/srv/bbs/doors"}}},
      {";c=/srv/c/;;", "", {{'C', "/srv/c/"}}},
      {"z=doors", "", {{'Z', "doors"}}},
      {"C=/srv/my bbs=1", "", {{'C', "/srv/my bbs=1"}}},
      {"C:=/srv/c", "\"C:=/srv/c\" is not a drive letter, \"=\" and a directory", {}},
      {"C=/a; D=/b", "\" D=/b\" is not a drive letter, \"=\" and a directory", {}},
      {"1=/a", "\"1=/a\" is not a drive letter, \"=\" and a directory", {}},
      {"C", "\"C\" is not a drive letter, \"=\" and a directory", {}},
      {"C=", "\"C=\" names no directory", {}},
      {"C=/a;c=/b", "drive C: is mapped twice", {}},
  };
  ExpectMaps(cases, ParseDriveMap);
}

TEST(ParseDosboxMounts, AutoexecMountLines) {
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
  ExpectMaps(cases,
             [](std::string_view text, DriveMapRecord& map) { return ParseDosboxMounts(text, "/home/bbs", map); });
}

class DriveMapTest : public FileTestFixture {
 protected:
  void TearDown() override {
    SetDriveMap("");
    FileTestFixture::TearDown();
  }
};

TEST_F(DriveMapTest, PathsThroughTheMap) {
  std::filesystem::create_directories(Dir / "c" / "Lord");
  std::filesystem::create_directories(Dir / "doors" / "tc");
  Write("c/Lord/3rdParty.Dat", "");
  Write("c/Tc.Cfg", "");
  Write("doors/tc/TC.EXE", "");
  const std::string root = Dir.string();
  // C as typed; D with a trailing slash; E a directory that does not
  // exist; G typed in another case than the directory on disk.
  ASSERT_EQ(SetDriveMap("C=" + root + "/c;d=" + root + "/doors/;E=" + root + "/missing;G=" + root + "/C"), "");
  struct PathCase {
    std::string DosPath;
    std::optional<std::string> LinuxPath;
    char Unmapped;
  };
  const PathCase cases[] = {
      {"C:\\LORD\\3RDPARTY.DAT", root + "/c/Lord/3rdParty.Dat", 0},
      {"c:/lord/3rdparty.dat", root + "/c/Lord/3rdParty.Dat", 0},
      {"C:TC.CFG", root + "/c/Tc.Cfg", 0},
      {"C:\\", root + "/c/", 0},
      {"C:", root + "/c/", 0},
      {"D:\\TC\\TC.EXE", root + "/doors/tc/TC.EXE", 0},
      {"d:tc/tc.exe", root + "/doors/tc/TC.EXE", 0},
      {"E:\\LORD\\3RDPARTY.DAT", root + "/missing/LORD/3RDPARTY.DAT", 0},
      {"G:\\LORD", root + "/C/LORD", 0},
      // ".." at the drive's root stays there, as on DOS.
      {"C:\\..\\LORD\\3RDPARTY.DAT", root + "/c/Lord/3rdParty.Dat", 0},
      {"C:\\LORD\\..\\..\\..\\TC.CFG", root + "/c/Tc.Cfg", 0},
      {"c:..\\.\\lord\\..\\", root + "/c/", 0},
      {"C:\\MISSING\\..\\LORD\\.", root + "/c/Lord/", 0},
      {"F:\\LORD\\3RDPARTY.DAT", std::nullopt, 'F'},
      {"f:tc.cfg", std::nullopt, 'F'},
      {root + "/c/LORD", root + "/c/Lord", 0},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.DosPath);
    EXPECT_EQ(ResolveDosPath(c.DosPath), c.LinuxPath);
    EXPECT_EQ(UnmappedDriveOfFailure(), c.Unmapped);
  }
  EXPECT_TRUE(FileExists("c:\\lord"));
  EXPECT_FALSE(FileExists("E:\\"));
  EXPECT_FALSE(FileExists("F:\\"));
}

TEST_F(DriveMapTest, AWrongTextKeepsTheMap) {
  ASSERT_EQ(SetDriveMap("C=/srv/c"), "");
  EXPECT_NE(SetDriveMap("D=/srv/d;C"), "");
  EXPECT_EQ(DriveDirectory('c'), "/srv/c");
  EXPECT_EQ(DriveDirectory('D'), std::nullopt);
  EXPECT_EQ(UnmappedDriveHint('d'), "Drive D: is not mapped: set IGMSETUP_DRIVES=D=/path or --drives=@dosbox.conf");
}

}  // namespace
