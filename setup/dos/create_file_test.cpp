#include "dos/create_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "dos/append_in_place.h"
#include "dos/file_replacement.h"
#include "dos/file_test_fixture.h"
#include "dos/text_reader.h"

namespace {

using CreateFileTest = FileTestFixture;

TEST_F(CreateFileTest, CreateIfMissingNeverEmptiesAFile) {
  EXPECT_EQ(CreateFileIfMissing(Path("new.cfg")), 0);
  EXPECT_EQ(Read("new.cfg"), "");
  Write("kept.cfg", "1\r\n");
  EXPECT_EQ(CreateFileIfMissing(Path("kept.cfg")), 0);
  EXPECT_EQ(Read("kept.cfg"), "1\r\n");
}

// A wrong directory or a drive that is not mapped is "path not found" (3),
// a missing file in an existing directory "file not found" (2), for every
// operation that opens a file.
TEST_F(CreateFileTest, MissingDirectoryIsPathNotFound) {
  struct Case {
    const char* Name;
    std::function<int(const std::string&)> Op;
  };
  const Case cases[] = {
      {"create", [](const std::string& path) { return CreateFileIfMissing(path); }},
      {"replace", [](const std::string& path) { return ReplaceTextFile(path, {"x"}); }},
      {"append in place", [](const std::string& path) { return AppendTextLines(path, {"x"}); }},
      {"read",
       [](const std::string& path) {
         TextReader reader;
         return OpenTextForReading(reader, path);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(c.Op(Path("nodir/new.cfg")), 3);
    EXPECT_EQ(c.Op(Path("nodir\\sub\\new.cfg")), 3);
    EXPECT_EQ(c.Op("Q:\\new.cfg"), 3);
    EXPECT_EQ(c.Op("q:new.cfg"), 3);
  }
  for (const Case& c : cases) {
    if (std::string(c.Name) == "create" || std::string(c.Name) == "replace") continue;  // these make the file
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(c.Op(Path("missing.cfg")), 2);
  }
  EXPECT_EQ(FileCount(), 0) << "nothing created";
}

}  // namespace
