#include "dos/text_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "dos/dos_path.h"
#include "dos/file_ops.h"
#include "console/program_end.h"
#include "console/memory_display.h"

namespace {

namespace fs = std::filesystem;

class TextFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/text-file-test-XXXXXX";
    Dir = mkdtemp(pattern);
  }
  void TearDown() override { fs::remove_all(Dir); }
  std::string Path(const std::string& name) const { return (Dir / name).string(); }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(Dir / name, std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(Dir / name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  std::vector<std::string> ReadAll(const std::string& name) const {
    TextReader reader;
    EXPECT_EQ(OpenTextForReading(reader, Path(name)), 0);
    std::vector<std::string> lines;
    while (!TextEof(reader)) lines.push_back(ReadTextLine(reader));
    CloseText(reader);
    return lines;
  }
  fs::path Dir;
};

TEST_F(TextFileTest, LineEndsAndEndMarksAcrossTheReadBuffer) {
  const std::string longLine(65535, 'a');  // the carriage return is the buffer's last byte
  Write("split", longLine + "\r\nb\r\n");
  EXPECT_EQ(ReadAll("split"), (std::vector<std::string>{std::string(255, 'a'), "b"}));
  Write("mark", std::string(65536, 'a') + "\x1a" + "more\r\n");
  EXPECT_EQ(ReadAll("mark"), (std::vector<std::string>{std::string(255, 'a')}));
}

TEST_F(TextFileTest, OpeningMissingFilesAndDirectories) {
  TextReader reader;
  EXPECT_EQ(OpenTextForReading(reader, Path("none")), 2);
  fs::create_directory(Dir / "sub");
  TextReader dir;
  EXPECT_EQ(OpenTextForReading(dir, Path("SUB")), 5);
  EXPECT_EQ(ReadTextLine(dir), "");
  EXPECT_TRUE(TextEof(dir));
}

TEST_F(TextFileTest, AppendingCutsAtAnEndMarkInTheLast128Bytes) {
  struct Case {
    const char* name;
    std::string before, after;
  };
  const std::string far = "x\x1a" + std::string(200, 'y');
  const Case cases[] = {
      {"marks at the end", "old\r\n\x1a\x1a", "old\r\nnew\r\n"},
      {"cut at the first mark", "a\x1a" "b\x1a" "c", "anew\r\n"},
      {"a mark further back stays", far, far + "new\r\n"},
      {"no mark", "old", "oldnew\r\n"},
      {"empty file", "", "new\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write("Lognow.txt", c.before);
    EXPECT_EQ(AppendTextLines(Path("LOGNOW.TXT"), {"new"}, ""), 0);
    EXPECT_EQ(Read("Lognow.txt"), c.after);
  }
  EXPECT_EQ(AppendTextLines(Path("missing.txt"), {"new"}, ""), 2);
  EXPECT_FALSE(fs::exists(Dir / "missing.txt"));
}

TEST_F(TextFileTest, ReplacementKeepsPermissionsAndSymbolicLinks) {
  Write("real.cfg", "old\r\n");
  chmod(Path("real.cfg").c_str(), 0640);
  fs::create_symlink("real.cfg", Dir / "link.cfg");
  EXPECT_EQ(ReplaceTextFile(Path("LINK.CFG"), {"new", ""}, ""), 0);
  EXPECT_TRUE(fs::is_symlink(Dir / "link.cfg"));
  EXPECT_EQ(Read("real.cfg"), "new\r\n\r\n");
  EXPECT_EQ(fs::status(Dir / "real.cfg").permissions(), fs::perms(0640));
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 2) << "no temporary file left";
}

TEST_F(TextFileTest, FailedWriteOfALargeReplacementLeavesTheOldFileAndNoTemporary) {
  Write("list.dat", "old\r\n");
  const std::vector<std::string> lines(1000, std::string(200, 'n'));  // written in several pieces
  MemoryDisplay screen;
  const int exitCode = RunWithExitSteps([&] {
    ConsoleStart(screen);
    InjectFileFault(FileOp::Write, 2, ENOSPC);
    ReplaceTextFile(Path("LIST.DAT"), lines, "WriteList");
  });
  ClearFileFaults();
  EXPECT_EQ(exitCode, 101);
  EXPECT_EQ(Read("list.dat"), "old\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 1) << "temporary file left";
}

TEST_F(TextFileTest, CreateIfMissingNeverEmptiesAFile) {
  EXPECT_EQ(CreateFileIfMissing(Path("new.cfg"), ""), 0);
  EXPECT_EQ(Read("new.cfg"), "");
  Write("kept.cfg", "1\r\n");
  EXPECT_EQ(CreateFileIfMissing(Path("kept.cfg"), ""), 0);
  EXPECT_EQ(Read("kept.cfg"), "1\r\n");
  EXPECT_EQ(CreateFileIfMissing(Path("nodir/new.cfg"), ""), 2);
}

TEST_F(TextFileTest, DosPathsMatchEveryPartWhateverItsCase) {
  fs::create_directories(Dir / "Lord" / "Data");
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
      {"C:\\lord", "C:/lord"},
  };
  for (const Case& c : cases) EXPECT_EQ(ResolveDosPath(c.dosPath), c.linuxPath) << c.dosPath;
}

}  // namespace
