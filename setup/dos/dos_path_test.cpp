#include "dos/dos_path.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "dos/file_test_fixture.h"

namespace {

using DosPathTest = FileTestFixture;

TEST_F(DosPathTest, EveryPartMatchesWhateverItsCase) {
  std::filesystem::create_directories(Dir / "Lord" / "Data");
  Write("Lord/Data/3rdParty.Dat", "");
  Write("Lord/a", "");
  Write("Lord/A", "");
  const std::string root = Dir.string();
  struct Case {
    std::string dosPath, linuxPath;
  };
  const Case cases[] = {
      {root + "\\LORD\\DATA\\3RDPARTY.DAT", root + "/Lord/Data/3rdParty.Dat"},
      {root + "/lord/data/", root + "/Lord/Data/"},
      {root + "\\lord\\A", root + "/Lord/A"},
      {root + "\\lord\\a", root + "/Lord/a"},
      {root + "\\LORD\\NEW\\File.Txt", root + "/Lord/NEW/File.Txt"},
      {root + "\\\\lord\\\\data", root + "/Lord/Data"},
  };
  for (const Case& c : cases) EXPECT_EQ(ResolveDosPath(c.dosPath), c.linuxPath) << c.dosPath;
}

}  // namespace
