#include "lord/module_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "config/module_config.h"
#include "console/console.h"
#include "dos/file_ops.h"
#include "lord/module_list_test_helpers.h"

namespace {

using namespace module_list_test_helpers;

struct FixtureCase {
  const char* Name;
  char Command;
  std::string LordDir, ModuleDir;
  std::map<std::string, std::string> Before;
  std::map<int, std::string> Rows;  // row: its text, trailing spaces trimmed
  std::map<std::string, Bytes> After;
  bool WithConfig = true;
};

void CheckFixture(const FixtureCase& c) {
  SCOPED_TRACE(c.Name);
  ProgramRun run;
  for (const auto& [path, bytes] : c.Before) run.WriteFile(path, bytes);
  PrepareCommand(run, c.Command, c.LordDir, c.ModuleDir, c.WithConfig);
  EXPECT_EQ(run.Run(), ScriptExhausted);
  for (const auto& [row, text] : c.Rows) EXPECT_EQ(TrimmedRow(run.Screen, row), text) << "row " << row;
  for (const auto& [path, bytes] : c.After) EXPECT_EQ(ReadIfPresent(run, path), bytes) << path;
}

TEST(InstallModule, FixtureDirectories) {
  // clang-format off: the table is aligned by hand, a column a field
  const FixtureCase cases[] = {
      {"missing list: created, then exactly the two entry lines",
       'I',
       "lord",
       "mod",
       {{"mod/TC.EXE", "MZ"}, {"lord/Lognow.txt", "Old news\r\n"}},
       {{12, Examining + "File not found.  Creating it."}, {13, ""}, {14, Installed}, {15, ""}, {16, Prompt}},
       {{"lord/3rdparty.dat", Entry}, {"lord/Lognow.txt", "Old news\r\n" + News}, {"lord/3rdparty.tmp", Absent}}},
      {"other modules kept; no news file, none created",
       'I',
       "lord",
       "mod",
       {{"mod/TC.EXE", ""}, {"lord/3rdparty.dat", "OTHER.EXE\r\n`4Other\r\n"}},
       {{12, Examining}, {14, Installed}, {16, Prompt}},
       {{"lord/3rdparty.dat", "OTHER.EXE\r\n`4Other\r\n" + Entry}, {"lord/Lognow.txt", Absent}}},
      {"already installed through the display-name line",
       'I',
       "lord",
       "mod",
       {{"mod/TC.EXE", ""},
        {"lord/3rdparty.dat", "X\\TC.EXE *\r\n`0Tamberlyncitadel!\r\n"},
        {"lord/Lognow.txt", "n\r\n"}},
       {{12, Examining},
        {13, ""},
        {14, "   Tamberlyncitadel has already been installed.  Please use the Uninstall"},
        {15, "   feature before using this option."},
        {16, ""},
        {17, Prompt}},
       {{"lord/3rdparty.dat", "X\\TC.EXE *\r\n`0Tamberlyncitadel!\r\n"}, {"lord/Lognow.txt", "n\r\n"}}},
      {"already installed through the bare command line",
       'I',
       "lord",
       "mod",
       {{"mod/TC.EXE", ""}, {"lord/3rdparty.dat", "TC.EXE *\r\n`4Other\r\n"}, {"lord/Lognow.txt", "n\r\n"}},
       {{14, "   Tamberlyncitadel has already been installed.  Please use the Uninstall"}, {17, Prompt}},
       {{"lord/3rdparty.dat", "TC.EXE *\r\n`4Other\r\n"}, {"lord/Lognow.txt", "n\r\n"}}},
      {"a command line with a directory and no display-name line is not the entry",
       'I',
       "lord",
       "mod",
       {{"mod/TC.EXE", ""}, {"lord/3rdparty.dat", "C:\\OTHER\\TC.EXE *\r\n"}},
       {{14, Installed}},
       {{"lord/3rdparty.dat", "C:\\OTHER\\TC.EXE *\r\n" + Entry}}},
      {"missing TC.EXE: list unchanged, no news",
       'I',
       "lord",
       "mod",
       {{"lord/3rdparty.dat", "A\r\n"}, {"lord/Lognow.txt", "n\r\n"}},
       // Row 13 names the problem: the module directory is not there.
       {{12, Examining + "mod\\TC.EXE not found."},
        {14, ""},
        {15, "   Please check your paths carefully and try again."},
        {16, ""},
        {17, Prompt}},
       {{"lord/3rdparty.dat", "A\r\n"}, {"lord/Lognow.txt", "n\r\n"}}},
      {"missing TC.EXE and missing list: the list is left empty",
       'I',
       "lord",
       "mod",
       {{"lord/readme", ""}},
       // The row runs past column 80 and wraps, moving the later rows down.
       {{12, Examining + "File not found.  Creating it.mod\\TC.EXE not fo"},
        {13, "und."},
        {15, ""},
        {16, "   Please check your paths carefully and try again."},
        {18, Prompt}},
       {{"lord/3rdparty.dat", ""}}},
      {"empty directories stand for the current directory",
       'I',
       "",
       "",
       {{"TC.EXE", ""}, {"3rdparty.dat", "A\r\n"}, {"Lognow.txt", ""}},
       {{12, Examining}, {14, Installed}},
       {{"3rdparty.dat", "A\r\nTC.EXE *\r\n`0Tamberlyncitadel!\r\n"}, {"Lognow.txt", News}}},
      {"directories found whatever their case; the list keeps its name on disk",
       'I',
       "LORD\\",
       "Mod",
       {{"mod/tc.exe", ""}, {"lord/3RDPARTY.DAT", "A\r\n"}, {"lord/LOGNOW.TXT", "n\r\n"}},
       {{14, Installed}},
       {{"lord/3RDPARTY.DAT", "A\r\nMod\\TC.EXE *\r\n`0Tamberlyncitadel!\r\n"},
        {"lord/3rdparty.dat", Absent},
        {"lord/LOGNOW.TXT", "n\r\n" + News}}},
      {"a last line without a line end gets one before the entry",
       'I',
       "lord",
       "mod",
       {{"mod/TC.EXE", ""}, {"lord/3rdparty.dat", "OTHER.EXE\r\n`4Other"}, {"lord/Lognow.txt", "n"}},
       {{14, Installed}},
       {{"lord/3rdparty.dat", "OTHER.EXE\r\n`4Other\r\n" + Entry}, {"lord/Lognow.txt", "n" + News}}},
      // Lord reads a lone line feed as part of the line: the list is
      // written back with CR LF, which Lord reads line by line.
      {"a lone line feed ends the last line, as Linux saves a list: the list mended, no empty line before the entry",
       'I',
       "lord",
       "mod",
       {{"mod/TC.EXE", ""}, {"lord/3rdparty.dat", "A\n"}},
       {{14, Installed}},
       {{"lord/3rdparty.dat", "A\r\n" + Entry}}},
      {"mixed line ends: mended",
       'I',
       "lord",
       "mod",
       {{"mod/TC.EXE", ""}, {"lord/3rdparty.dat", "A\r\nB\nC\rD\r\n\x1a junk"}},
       {{14, Installed}},
       {{"lord/3rdparty.dat", "A\r\nB\r\nC\r\nD\r\n" + Entry}, {"lord/3rdparty.tmp", Absent}}},
      {"a list with Linux line ends that holds the entry: already installed, the list mended",
       'I',
       "lord",
       "mod",
       {{"mod/TC.EXE", ""},
        {"lord/3rdparty.dat", "A\nmod\\TC.EXE *\n`0Tamberlyncitadel!\n"},
        {"lord/Lognow.txt", "n\r\n"}},
       {{14, "   Tamberlyncitadel has already been installed.  Please use the Uninstall"}},
       {{"lord/3rdparty.dat", "A\r\n" + Entry}, {"lord/Lognow.txt", "n\r\n"}}},
      {"an end-of-file mark near the end is replaced by the entry",
       'I',
       "lord",
       "mod",
       {{"mod/TC.EXE", ""}, {"lord/3rdparty.dat", "A\r\n\x1a junk"}, {"lord/Lognow.txt", "n\r\n\x1a"}},
       {{14, Installed}},
       {{"lord/3rdparty.dat", "A\r\n" + Entry}, {"lord/Lognow.txt", "n\r\n" + News}}},
      {"an end-of-file mark far from the end stays, and so does all after it",
       'I',
       "lord",
       "mod",
       {{"mod/TC.EXE", ""}, {"lord/3rdparty.dat", "A\r\n\x1a" + std::string(70000, 'j') + "\r\n"}},
       {{14, Installed}},
       {{"lord/3rdparty.dat", "A\r\n\x1a" + std::string(70000, 'j') + "\r\n" + Entry}}},
      {"an entry after an end-of-file mark is not the entry",
       'I',
       "lord",
       "mod",
       {{"mod/TC.EXE", ""}, {"lord/3rdparty.dat", "A\r\n\x1a`0Tamberlyncitadel!\r\n" + std::string(200, 'k')}},
       {{14, Installed}},
       {{"lord/3rdparty.dat", "A\r\n\x1a`0Tamberlyncitadel!\r\n" + std::string(200, 'k') + "\r\n" + Entry}}},
      {"a line over 255 characters stays whole and is not taken for the entry",
       'I',
       "lord",
       "mod",
       {{"mod/TC.EXE", ""}, {"lord/3rdparty.dat", LongLine + "\r\n"}},
       {{14, Installed}},
       {{"lord/3rdparty.dat", LongLine + "\r\n" + Entry}}},
  };
  // clang-format on
  for (const FixtureCase& c : cases) CheckFixture(c);
}

TEST(ModuleList, DirectoriesGetTheirBackslashAndKeepIt) {
  struct Case {
    std::string LordDir, ModuleDir, LordAfter, ModuleAfter;
  };
  const Case cases[] = {
      {"lord", "mod", "lord\\", "mod\\"},
      {"lord\\", "mod\\", "lord\\", "mod\\"},
      {"", "", "", ""},
      // A Linux path is joined with "/", never given a backslash after it.
      {"/srv/Lord", "/srv/doors/tc/", "/srv/Lord/", "/srv/doors/tc/"},
  };
  for (const Case& c : cases) {
    for (char command : {'I', 'U'}) {
      SCOPED_TRACE(c.LordDir + " " + command);
      ProgramRun run;
      PrepareCommand(run, command, c.LordDir, c.ModuleDir);
      run.Run();
      EXPECT_EQ(ModuleConfig.RedDragonDir, c.LordAfter);
      EXPECT_EQ(ModuleConfig.ModuleDir, c.ModuleAfter);
    }
  }
}

TEST(InstallModule, TwiceInARowSaysAlreadyInstalled) {
  ProgramRun run;
  run.WriteFile("mod/TC.EXE", "");
  run.WriteFile("lord/Lognow.txt", "");
  PrepareCommand(run, 'I', "lord", "mod");
  run.Screen.Type("\r").Type("I");
  EXPECT_EQ(run.Run(), ScriptExhausted);
  EXPECT_EQ(TrimmedRow(run.Screen, 14), "   Tamberlyncitadel has already been installed.  Please use the Uninstall");
  EXPECT_EQ(run.ReadFile("lord/3rdparty.dat"), Entry);
  EXPECT_EQ(run.ReadFile("lord/Lognow.txt"), News);
}

// The copy for the append is under way when the entry turns up: it is
// dropped, and the list keeps its bytes and its time; no copy is left, also
// when the copy could not be made or an old one lay in the way.
TEST(InstallModule, AlreadyInstalledLeavesTheListAsItWas) {
  const std::string others = OtherModules(5000);  // several reads' worth
  struct Case {
    const char* Name;
    std::string List;
    std::function<void(ProgramRun&)> Prepare;
  };
  const Case cases[] = {
      {"the display-name line at the end", others + "C:\\TC\\TC.EXE *\r\n`0Tamberlyncitadel!\r\n", nullptr},
      {"the bare command line at the start", "TC.EXE *\r\n" + others, nullptr},
      {"an old copy in the way", others + Entry,
       [](ProgramRun& run) { run.WriteFile("lord/3RDPARTY.TMP", std::string(70000, 'q')); }},
      {"a full disk under the copy", others + Entry,
       [](ProgramRun& run) { run.Screen.Then([] { InjectFileFault(FileOp::Write, 1, ENOSPC); }); }},
      {"a directory where the copy would be", others + Entry,
       [](ProgramRun& run) { std::filesystem::create_directories(run.WorkDir() / "lord/3rdparty.tmp"); }},
  };
  const auto longAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 365 * 20);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ProgramRun run;
    run.WriteFile("mod/TC.EXE", "");
    run.WriteFile("lord/Lognow.txt", "n\r\n");
    run.WriteFile("lord/3rdparty.dat", c.List);
    const auto list = run.WorkDir() / "lord/3rdparty.dat";
    std::filesystem::last_write_time(list, longAgo);
    if (c.Prepare) c.Prepare(run);
    PrepareCommand(run, 'I', "lord", "mod");
    EXPECT_EQ(run.Run(), ScriptExhausted);
    ClearFileFaults();
    EXPECT_EQ(TrimmedRow(run.Screen, 14), "   Tamberlyncitadel has already been installed.  Please use the Uninstall");
    EXPECT_TRUE(run.ReadFile("lord/3rdparty.dat") == c.List);
    EXPECT_EQ(std::filesystem::last_write_time(list), longAgo);
    EXPECT_EQ(run.ReadFile("lord/Lognow.txt"), "n\r\n");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(run.WorkDir() / "lord"))
      if (!entry.is_directory()) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"3rdparty.dat", "Lognow.txt"}));
  }
}

TEST(RemoveModule, FixtureDirectories) {
  const std::string OurEntry = "mod\\TC.EXE *\r\n`0Tamberlyncitadel!\r\n";
  // clang-format off: the table is aligned by hand, a column a field
  const FixtureCase cases[] = {
      {"the entry between other modules",
       'U',
       "lord",
       "mod",
       {{"lord/3rdparty.dat", "A\r\n" + OurEntry + "B\r\n"}},
       {{12, Examining}, {13, ""}, {14, Removed}, {15, ""}, {16, Prompt}},
       {{"lord/3rdparty.dat", "A\r\nB\r\n"}, {"lord/3rdparty.tmp", Absent}}},
      {"missing list: nothing created",
       'U',
       "lord",
       "mod",
       {{"lord/readme", ""}},
       {{12, Examining + "lord\\3RDPARTY.DAT not found."}, {13, ""}, {14, Prompt}},
       {{"lord/3rdparty.dat", Absent}, {"lord/3rdparty.tmp", Absent}}},
      {"missing list in the current directory",
       'U',
       "",
       "mod",
       {},
       {{12, Examining + "3RDPARTY.DAT not found."}, {14, Prompt}},
       {{"3rdparty.dat", Absent}}},
      {"another module directory is not the entry; the list is still rewritten",
       'U',
       "lord",
       "mod",
       {{"lord/3rdparty.dat", "A\rB\r\nMOD2\\TC.EXE *\r\n`0Tamberlyncitadel!\r\nC"}},
       {{12, Examining}, {14, NotInstalled}, {16, Prompt}},
       {{"lord/3rdparty.dat", "A\r\nB\r\nMOD2\\TC.EXE *\r\n`0Tamberlyncitadel!\r\nC\r\n"}}},
      {"the entry written in other letters is the entry: DOS names ignore case",
       'U',
       "lord",
       "C:\\DOORS\\TC\\",
       {{"lord/3rdparty.dat", "A\r\nc:\\doors\\tc\\TC.EXE *\r\n`0Tamberlyncitadel!\r\nB\r\n"}},
       {{14, Removed}},
       {{"lord/3rdparty.dat", "A\r\nB\r\n"}}},
      {"either slash between the parts is the entry, as DOS takes both",
       'U',
       "lord",
       "/srv/doors/tc",
       {{"lord/3rdparty.dat",
         "A\r\n/srv/doors/tc\\TC.EXE *\r\n`0Tamberlyncitadel!\r\n/srv/doors/tc/TC.EXE *\r\n"
         "`0Tamberlyncitadel!\r\n/srv/doors/tc//TC.EXE *\r\n`4Other\r\n"}},
       {{14, Removed}},
       {{"lord/3rdparty.dat", "A\r\n/srv/doors/tc//TC.EXE *\r\n`4Other\r\n"}}},
      {"a list with Linux line ends: the entry found, every line rewritten with CR LF",
       'U',
       "lord",
       "mod",
       {{"lord/3rdparty.dat", "A\nmod\\TC.EXE *\n`0Tamberlyncitadel!\nB\r\nC\n"}},
       {{14, Removed}},
       {{"lord/3rdparty.dat", "A\r\nB\r\nC\r\n"}}},
      {"the command line as the last line",
       'U',
       "lord",
       "mod",
       {{"lord/3rdparty.dat", "A\r\nmod\\TC.EXE *"}},
       {{14, Removed}},
       {{"lord/3rdparty.dat", "A\r\n"}}},
      {"the entry twice: four lines go, whatever the line after the command line holds",
       'U',
       "lord",
       "mod",
       {{"lord/3rdparty.dat", "mod\\TC.EXE *\r\nx\r\nA\r\n" + OurEntry}},
       {{14, Removed}, {15, ""}, {16, Prompt}},
       {{"lord/3rdparty.dat", "A\r\n"}}},
      {"the copy ends at an end-of-file mark in the middle",
       'U',
       "lord",
       "mod",
       {{"lord/3rdparty.dat", "A\r\n" + OurEntry + "B\r\n\x1a" + "C\r\n" + std::string(500, 'z')}},
       {{14, Removed}},
       {{"lord/3rdparty.dat", "A\r\nB\r\n"}}},
      {"an old 3rdparty.tmp is overwritten and gone",
       'U',
       "lord",
       "mod",
       {{"lord/3rdparty.dat", OurEntry + "A\r\n"}, {"lord/3RDPARTY.TMP", std::string(70000, 'q')}},
       {{14, Removed}},
       {{"lord/3rdparty.dat", "A\r\n"}, {"lord/3RDPARTY.TMP", Absent}}},
      {"lines over 255 characters go through byte for byte",
       'U',
       "lord",
       "mod",
       {{"lord/3rdparty.dat", LongLine + "\r\n" + OurEntry + std::string(70000, 'y') + "\r\n"}},
       {{14, Removed}},
       {{"lord/3rdparty.dat", LongLine + "\r\n" + std::string(70000, 'y') + "\r\n"}}},
      {"a directory with a grave accent is shown in colour codes",
       'U',
       "lo`2rd",
       "mod",
       {},
       {{12, Examining + "lord\\3RDPARTY.DAT not found."}},
       {}},
      {"without TC.Cfg nothing is looked at",
       'U',
       "lord",
       "mod",
       {{"lord/3rdparty.dat", OurEntry}},
       {{11, NotInstalled}, {12, "   Make your choice, mortal:"}, {13, Prompt}},
       {{"lord/3rdparty.dat", OurEntry}},
       false},
  };
  // clang-format on
  for (const FixtureCase& c : cases) CheckFixture(c);
}

TEST(RemoveModule, NotFoundMessageColours) {
  ProgramRun run;
  PrepareCommand(run, 'U', "lord", "mod");
  run.Run();
  const int pathCol = static_cast<int>(Examining.size()) + 1;
  EXPECT_EQ(run.Screen.AttrAt(pathCol, 12) & 0x0F, 5);           // the directory
  EXPECT_EQ(run.Screen.AttrAt(pathCol + 5, 12) & 0x0F, 5);       // the file name
  EXPECT_EQ(run.Screen.AttrAt(pathCol + 5 + 13, 12) & 0x0F, 2);  // "not found."
}

// Install then remove gives the list back; a second removal says not installed.
TEST(RemoveModule, InstallThenRemoveTwice) {
  const std::string list = "A\r\n" + LongLine + "\r\n";
  ProgramRun run;
  run.WriteFile("mod/TC.EXE", "");
  run.WriteFile("lord/3rdparty.dat", list);
  PrepareCommand(run, 'I', "lord", "mod");
  run.Screen.Type("\rU").Then([&] { EXPECT_EQ(TrimmedRow(run.Screen, 14), Removed); }).Type("\rU");
  EXPECT_EQ(run.Run(), ScriptExhausted);
  EXPECT_EQ(TrimmedRow(run.Screen, 14), NotInstalled);
  EXPECT_EQ(run.ReadFile("lord/3rdparty.dat"), list);
}

// A list saved on Linux: one entry after install, found by a second
// install, taken out by uninstall, and every line ends in CR LF again.
TEST(ModuleList, ListWithLinuxLineEndsThroughInstallAndRemoval) {
  const std::string list = "OTHER.EXE\n`4Other\n";
  ProgramRun run;
  run.WriteFile("mod/TC.EXE", "");
  run.WriteFile("lord/3rdparty.dat", list);
  PrepareCommand(run, 'I', "lord", "mod");
  run.Screen.Then([&] { EXPECT_EQ(run.ReadFile("lord/3rdparty.dat"), "OTHER.EXE\r\n`4Other\r\n" + Entry); })
      .Type("\rI");
  run.Screen
      .Then([&] {
        EXPECT_EQ(TrimmedRow(run.Screen, 14),
                  "   Tamberlyncitadel has already been installed.  Please use the Uninstall");
      })
      .Type("\rU");
  EXPECT_EQ(run.Run(), ScriptExhausted);
  EXPECT_EQ(TrimmedRow(run.Screen, 14), Removed);
  EXPECT_EQ(run.ReadFile("lord/3rdparty.dat"), "OTHER.EXE\r\n`4Other\r\n");
}

// The entry at every place around the end of the first read: found by
// install, taken out by uninstall, with the lines around it kept and their
// lone line feeds made CR LF.
TEST(ModuleList, EntryAroundTheEndOfARead) {
  constexpr size_t Read = size_t{64} * 1024;
  for (size_t at = Read - Entry.size() - 4; at <= Read + 2; at += 3) {
    SCOPED_TRACE(at);
    std::string before;
    while (before.size() + 31 < at) before += std::string(29, 'b') + "\r\n";
    before += std::string(at - before.size() - 1, 'c') + "\n";
    const std::string after = "`4Other\nOTHER.EXE\r\n";
    const std::string mended = before.substr(0, before.size() - 1) + "\r\n";
    for (char command : {'I', 'U'}) {
      ProgramRun run;
      run.WriteFile("mod/TC.EXE", "");
      run.WriteFile("lord/3rdparty.dat", (before + Entry).append(after));
      PrepareCommand(run, command, "lord", "mod");
      EXPECT_EQ(run.Run(), ScriptExhausted);
      if (command == 'I') {
        EXPECT_EQ(TrimmedRow(run.Screen, 14),
                  "   Tamberlyncitadel has already been installed.  Please use the Uninstall");
        // The list is mended first; the entry is found in the mended list.
        EXPECT_TRUE(run.ReadFile("lord/3rdparty.dat") == mended + Entry + "`4Other\r\nOTHER.EXE\r\n");
      } else {
        EXPECT_EQ(TrimmedRow(run.Screen, 14), Removed);
        before.back() = '\r';
        EXPECT_TRUE(run.ReadFile("lord/3rdparty.dat") == before + "\n`4Other\r\nOTHER.EXE\r\n");
      }
    }
  }
}

// A list of many reads whose lines end every way: removal keeps the runs of
// CR LF lines as they lie, across reads, and gives every other line its
// CR LF, the entry's neighbours too.
TEST(RemoveModule, KeptRunsAndRewrittenLinesAcrossReads) {
  const char* const ends[] = {"\r\n", "\n", "\r"};
  std::string list, kept;
  for (int i = 0; i < 30000; ++i) {
    if (i == 17000) list += Entry;
    const std::string line = "C:\\IGM" + std::to_string(i) + "\\GAME.EXE *";
    // Mostly long runs of CR LF lines; now and then lines of the other ends.
    const char* end = ends[i % 997 < 3 ? i % 997 : 0];
    list += line + end;
    kept += line + "\r\n";
  }
  ProgramRun run;
  run.WriteFile("lord/3rdparty.dat", list);
  PrepareCommand(run, 'U', "lord", "mod");
  EXPECT_EQ(run.Run(), ScriptExhausted);
  EXPECT_EQ(TrimmedRow(run.Screen, 14), Removed);
  EXPECT_TRUE(run.ReadFile("lord/3rdparty.dat") == kept);
}

// What the list holds of the module, over many reads and every line end:
// this directory's entries, the name lines, and the line before each name
// that is not this directory's entry, whatever its length.
TEST(ModuleList, EntriesFoundOverManyReads) {
  ProgramRun run;
  std::string list;
  for (int i = 0; i < 8000; ++i) {
    if (i == 3000) list += "mod\\TC.EXE *\r\n`0Tamberlyncitadel!\r\n";
    if (i == 5000) list += "C:\\ELSEWHERE\\TC.EXE *\n`0Tamberlyncitadel!\n";
    if (i == 7000) list += "MOD\\tc.exe *\r`0Tamberlyncitadel!\r\n";
    list += "C:\\IGM" + std::to_string(i) + "\\GAME.EXE *" + (i % 3 == 0 ? "\n" : "\r\n");
  }
  run.WriteFile("lord/3rdparty.dat", list);
  const ModuleEntries found = FindModuleEntries((run.WorkDir() / "lord").string(), "mod");
  EXPECT_EQ(found.Error, 0);
  EXPECT_EQ(found.Entries, 2u);
  EXPECT_EQ(found.Names, 3u);
  EXPECT_EQ(found.OtherEntries, std::vector<std::string>{"C:\\ELSEWHERE\\TC.EXE *"});
}

TEST(ModuleList, ALeftoverTemporaryLinkLeadsNoWriteElsewhere) {
  for (char command : {'I', 'U'}) {
    ProgramRun run;
    run.WriteFile("mod/TC.EXE", "");
    run.WriteFile("lord/3rdparty.dat", "A\r\n" + Entry);
    run.WriteFile("elsewhere.txt", "precious\r\n");
    std::filesystem::create_symlink(run.WorkDir() / "elsewhere.txt", run.WorkDir() / "lord/3rdparty.tmp");
    PrepareCommand(run, command, "lord", "mod");
    run.Run();
    EXPECT_EQ(run.ReadFile("elsewhere.txt"), "precious\r\n") << command;
    EXPECT_FALSE(std::filesystem::is_symlink(run.WorkDir() / "lord/3rdparty.dat")) << command;
  }
}

TEST(FatalError, WritesInTheCurrentColourAndEndsWithOne) {
  ProgramRun run;
  run.Screen.Then([] {
    MoveCursor(5, 20);
    Console.CurrentAttr = 0x0C;
    FatalError("  Error in configuration.");
  });
  EXPECT_EQ(run.Run(), 1);
  EXPECT_EQ(TrimmedRow(run.Screen, 20), "      Error in configuration.");
  EXPECT_EQ(run.Screen.AttrAt(7, 20), 0x0C);
  EXPECT_EQ(run.Screen.CursorRow(), 21);
  EXPECT_EQ(run.Screen.CursorCol(), 1);
}

}  // namespace
