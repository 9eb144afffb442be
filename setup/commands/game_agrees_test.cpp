// check, the install command and the screen's (I) judge a board alike,
// and every entry that install writes is one that the host game, reading
// its list as DOS does, finds. One row a board with one fault.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <optional>

#include "commands/command_test_helpers.h"
#include "commands/commands.h"
#include "config/module_names.h"
#include "dos/drive_map.h"
#include "lord/dos_names.h"
#include "lord/game_rights.h"
#include "testing/root_run.h"

namespace {

using namespace command_test_helpers;

// The board's files, without the backups that every change keeps.
std::map<std::string, std::string> BoardFiles(const ProgramRun& run) {
  // Paths are relative to the run's work directory, so the prefix BACKUP/ matches only the
  // directory at its top. Left in, the backups would make every comparison after a successful
  // change fail.
  std::map<std::string, std::string> files = FilesBelow(run, run.WorkDir());
  std::erase_if(files, [](const auto& file) { return file.first.starts_with("BACKUP/"); });
  return files;
}

// The host game's reading of its list: a carriage return ends a line (a
// line feed right after it is skipped), a line feed alone stays in the
// line, character 26 ends the file.
std::vector<std::string> LinesAsDosReadsThem(const std::string& bytes) {
  // Splits the list with a loop of its own instead of calling DosLines, so an error in the
  // commands' reader cannot hide by being used on both sides of the comparison.
  std::vector<std::string> lines;
  std::string line;
  // True while bytes have come since the last carriage return. It keeps a last line that has no
  // line end, and it stops a list that ends in CR LF from gaining an empty line.
  bool open = false;
  for (size_t i = 0; i < bytes.size() && bytes[i] != '\x1a'; ++i) {
    if (bytes[i] != '\r') {
      line += bytes[i];
      open = true;
      continue;
    }
    lines.push_back(line);
    line.clear();
    open = false;
    if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
  }
  if (open) lines.push_back(line);
  return lines;
}

// The stand-in for the host game: the command line before the module's
// name, as it would start it; nothing when the list names no such entry.
std::optional<std::string> GameFindsEntry(const std::string& list) {
  // An entry is two lines, the command line and then the display name. The search starts at index
  // 1 because a name on the first line has no command line before it, and the name must match
  // exactly, so a line feed glued to it makes the entry invisible.
  const std::vector<std::string> lines = LinesAsDosReadsThem(list);
  for (size_t i = 1; i < lines.size(); ++i)
    if (lines[i] == DisplayName) return lines[i - 1];
  return std::nullopt;
}

// Another module's entry, which most boards start with, so the expected lists also show that
// install leaves it in place. Boards copies this string while it is initialized, so the definition
// has to stay above that table.
const std::string Other = "C:\\OTHER\\GAME.EXE *\r\n`4Other\r\n";
const std::string Bank = "1000\r\n10\r\n10\r\n5\r\n10\r\n10\r\n";

// One row of the table: the two directory settings, the files around them, and what check, install
// and the screen should make of them. Prepare maps drive C: to the run's work directory, so
// C:\LORD in a setting is the directory LORD in Files.
struct Board {
  const char* Name;
  // These go into TC.Cfg as red-dragon-dir and module-dir. They may hold <dir>, which stands for
  // the work directory and is filled in only when the run exists.
  std::string LordDir, ModuleDir;
  std::map<std::string, std::string> Files;  // besides TC.Cfg and tcbank.cfg
  // The finding that check and install give, with <dir>; empty for none.
  std::string Problem = {};
  // The two codes may differ in value but must agree on zero. With TC.EXE missing, for example,
  // check gives 1 and install gives 66, and both refuse.
  int CheckExit = 0, InstallExit = 0;
  // Lord's list after the install command; nullopt: as it was.
  std::optional<std::string> ListAfter = std::nullopt;
  // The screen keeps the DOS layout, where red-dragon-dir may be any
  // directory: its list afterwards, when it differs from the command's.
  std::optional<std::optional<std::string>> ScreenListAfter = std::nullopt;
  bool Warning = false;  // the problem is a WARNING: install goes on
};

// Rows are filled by position, so the order of Board's fields matters. Where a row ends in
// "std::nullopt, true", the nullopt only fills ScreenListAfter so that true reaches Warning. Rows
// that name a refusal leave ListAfter at nullopt, meaning the list stays as it was. The 8.3 rows
// are just past the limit or far past it: LORDGAME1 has 9 characters and TAMBERLYNCITADEL 16,
// where 8 are allowed.
const Board Boards[] = {
    {"all in order",
     "C:\\LORD",
     "C:\\DOORS\\TC",
     {{"LORD/3RDPARTY.DAT", Other}, {"LORD/Lognow.txt", ""}, {"DOORS/TC/TC.EXE", ""}},
     "",
     0,
     0,
     Other + "C:\\DOORS\\TC\\TC.EXE *\r\n`0Tamberlyncitadel!\r\n"},
    {"Lord's directory with its news, without a list yet",
     "C:\\LORD",
     "C:\\DOORS\\TC",
     {{"LORD/Lognow.txt", ""}, {"DOORS/TC/TC.EXE", ""}},
     "3RDPARTY.DAT not found in Lord's directory: install creates it",
     0,
     0,
     "C:\\DOORS\\TC\\TC.EXE *\r\n`0Tamberlyncitadel!\r\n",
     std::nullopt,
     true},
    {"already installed",
     "C:\\LORD",
     "C:\\DOORS\\TC",
     {{"LORD/3RDPARTY.DAT", Other + "C:\\DOORS\\TC\\TC.EXE *\r\n`0Tamberlyncitadel!\r\n"}, {"DOORS/TC/TC.EXE", ""}},
     "",
     0,
     0,
     std::nullopt},
    {"a module-dir that is no 8.3 name",
     "C:\\LORD",
     "C:\\DOORS\\TAMBERLYNCITADEL",
     {{"LORD/3RDPARTY.DAT", Other}, {"DOORS/TAMBERLYNCITADEL/TC.EXE", ""}},
     "module-dir C:\\DOORS\\TAMBERLYNCITADEL\\: \"TAMBERLYNCITADEL\" is no DOS name (at most 8 characters, a dot and "
     "3, without spaces or \"*+,./:;<=>?[\\]|): rename the directory to an 8.3 name such as TAMBERLY, and "
     "module-dir with it",
     1,
     BadValueExitCode,
     std::nullopt},
    {"a module-dir with a space",
     "C:\\LORD",
     "C:\\DOORS\\MY TC",
     {{"LORD/3RDPARTY.DAT", Other}, {"DOORS/MY TC/TC.EXE", ""}},
     "module-dir C:\\DOORS\\MY TC\\: \"MY TC\" is no DOS name (at most 8 characters, a dot and 3, without spaces or "
     "\"*+,./:;<=>?[\\]|): rename the directory to an 8.3 name such as MYTC, and module-dir with it",
     1,
     BadValueExitCode,
     std::nullopt},
    {"an empty module-dir beside another Lord directory",
     "C:\\LORD",
     "",
     {{"LORD/3RDPARTY.DAT", Other}, {"TC.EXE", ""}},
     "module-dir is empty: Lord would start TC.EXE in its own directory; set module-dir to the module's DOS "
     "directory, e.g. igmsetup set 'module-dir=C:\\DOORS\\TC'",
     1,
     BadValueExitCode,
     std::nullopt},
    {"a Linux path as module-dir",
     "C:\\LORD",
     "<dir>/DOORS/TC",
     {{"LORD/3RDPARTY.DAT", Other}, {"DOORS/TC/TC.EXE", ""}},
     "module-dir <dir>/DOORS/TC is a Linux path: the host game runs in a DOS emulator and starts the entry by its "
     "DOS path; set module-dir to C:\\DOORS\\TC\\ before install",
     0,
     0,
     Other + "<dir>/DOORS/TC/TC.EXE *\r\n`0Tamberlyncitadel!\r\n",
     std::nullopt,
     true},
    {"a Linux path as red-dragon-dir",
     "<dir>/LORD",
     "C:\\DOORS\\TC",
     {{"LORD/3RDPARTY.DAT", Other}, {"DOORS/TC/TC.EXE", ""}},
     "red-dragon-dir <dir>/LORD is a Linux path: TC.EXE in its DOS emulator reads Lord's files through it; set "
     "red-dragon-dir to C:\\LORD\\ before install",
     0,
     0,
     Other + "C:\\DOORS\\TC\\TC.EXE *\r\n`0Tamberlyncitadel!\r\n",
     std::nullopt,
     true},
    {"a red-dragon-dir that is no 8.3 name",
     "C:\\GAMES\\LORDGAME1",
     "C:\\DOORS\\TC",
     {{"GAMES/LORDGAME1/3RDPARTY.DAT", Other}, {"DOORS/TC/TC.EXE", ""}},
     "red-dragon-dir C:\\GAMES\\LORDGAME1\\: \"LORDGAME1\" is no DOS name (at most 8 characters, a dot and 3, without "
     "spaces or \"*+,./:;<=>?[\\]|): rename the directory to an 8.3 name such as LORDGAME, and red-dragon-dir with "
     "it",
     1,
     BadValueExitCode,
     std::nullopt},
    {"TC.EXE missing",
     "C:\\LORD",
     "C:\\DOORS\\TC",
     {{"LORD/3RDPARTY.DAT", Other}, {"DOORS/TC/README", ""}},
     "TC.EXE is not in the module directory <dir>/DOORS/TC/: it is no part of this kit but of the module's DOS "
     "distribution; put it there",
     1,
     MissingFileExitCode,
     std::nullopt},
    {"the module's directory missing",
     "C:\\LORD",
     "C:\\DOORS\\TC",
     {{"LORD/3RDPARTY.DAT", Other}},
     "module-dir C:\\DOORS\\TC\\ is not a directory (<dir>/DOORS/TC/)",
     1,
     MissingFileExitCode,
     std::nullopt},
    {"the module's drive not mapped",
     "C:\\LORD",
     "D:\\TC",
     {{"LORD/3RDPARTY.DAT", Other}},
     "module-dir D:\\TC\\ cannot be reached. Drive D: is not mapped: set IGMSETUP_DRIVES=D=/path or "
     "--drives=@dosbox.conf",
     1,
     MissingFileExitCode,
     std::nullopt},
    {"a control character in module-dir",
     "C:\\LORD",
     "C:\\DOORS\\TC\x1b",
     {{"LORD/3RDPARTY.DAT", Other}, {"DOORS/TC/TC.EXE", ""}},
     "module-dir holds the control character \\x1b",
     1,
     BadValueExitCode,
     std::nullopt},
    {"a list with Linux line ends",
     "C:\\LORD",
     "C:\\DOORS\\TC",
     {{"LORD/3RDPARTY.DAT", "C:\\OTHER\\GAME.EXE *\n`4Other\n"}, {"DOORS/TC/TC.EXE", ""}},
     "3RDPARTY.DAT has Linux line ends (a line feed without a carriage return): Lord reads such lines as one, and "
     "no module in it starts; install writes it back with DOS line ends",
     0,
     0,
     Other + "C:\\DOORS\\TC\\TC.EXE *\r\n`0Tamberlyncitadel!\r\n",
     std::nullopt,
     true},
    {"a list with mixed line ends",
     "C:\\LORD",
     "C:\\DOORS\\TC",
     {{"LORD/3RDPARTY.DAT", "C:\\OTHER\\GAME.EXE *\r\n`4Other\n"}, {"DOORS/TC/TC.EXE", ""}},
     "3RDPARTY.DAT has Linux line ends (a line feed without a carriage return): Lord reads such lines as one, and "
     "no module in it starts; install writes it back with DOS line ends",
     0,
     0,
     Other + "C:\\DOORS\\TC\\TC.EXE *\r\n`0Tamberlyncitadel!\r\n",
     std::nullopt,
     true},
    {"an end-of-file mark near the list's end, more lines after it: the append cuts the list there",
     "C:\\LORD",
     "C:\\DOORS\\TC",
     {{"LORD/3RDPARTY.DAT", Other + "\x1a" + "C:\\X\\Y.EXE *\r\n`4Y\r\n"}, {"DOORS/TC/TC.EXE", ""}},
     "",
     0,
     0,
     Other + "C:\\DOORS\\TC\\TC.EXE *\r\n`0Tamberlyncitadel!\r\n"},
    {"an end-of-file mark far before the end of a list with Linux line ends: written back without what follows it",
     "C:\\LORD",
     "C:\\DOORS\\TC",
     {{"LORD/3RDPARTY.DAT", "C:\\OTHER\\GAME.EXE *\n`4Other\n\x1a" + std::string(200, 'j') + "\r\n"},
      {"DOORS/TC/TC.EXE", ""}},
     "3RDPARTY.DAT has Linux line ends (a line feed without a carriage return): Lord reads such lines as one, and "
     "no module in it starts; install writes it back with DOS line ends",
     0,
     0,
     Other + "C:\\DOORS\\TC\\TC.EXE *\r\n`0Tamberlyncitadel!\r\n",
     std::nullopt,
     true},
    {"already installed before an end-of-file mark far before the list's end",
     "C:\\LORD",
     "C:\\DOORS\\TC",
     {{"LORD/3RDPARTY.DAT", "C:\\DOORS\\TC\\TC.EXE *\r\n`0Tamberlyncitadel!\r\n\x1a" + std::string(200, 'j')},
      {"DOORS/TC/TC.EXE", ""}},
     "",
     0,
     0,
     std::nullopt},
    {"a relative module-dir, which Lord takes from its own directory",
     "C:\\LORD",
     ".",
     {{"LORD/3RDPARTY.DAT", Other}, {"TC.EXE", ""}},
     "module-dir .\\ is a relative path: Lord starts the entry in its own directory, where it names C:\\LORD\\; set "
     "module-dir to a full DOS path: igmsetup set 'module-dir=C:\\'",
     1,
     BadValueExitCode,
     std::nullopt},
    {"a relative module-dir that names the module's directory from Lord's",
     "C:\\LORD",
     "..\\DOORS\\TC",
     {{"LORD/3RDPARTY.DAT", Other}, {"DOORS/TC/TC.EXE", ""}},
     "module-dir ..\\DOORS\\TC\\ is a relative path: Lord starts the entry in its own directory, where it names "
     "C:\\DOORS\\TC\\; set module-dir to a full DOS path: igmsetup set 'module-dir=C:\\DOORS\\TC\\'",
     1,
     BadValueExitCode,
     std::nullopt},
    {"red-dragon-dir empty, as the kit comes",
     "",
     "C:\\DOORS\\TC",
     {{"DOORS/TC/TC.EXE", ""}},
     "red-dragon-dir is empty: set it to Lord's directory, e.g. igmsetup set 'red-dragon-dir=C:\\LORD'",
     1,
     MissingFileExitCode,
     std::nullopt},
    {"red-dragon-dir not Lord's, or Lord's without its files yet",
     "C:\\LORD",
     "C:\\DOORS\\TC",
     {{"LORD/README", ""}, {"DOORS/TC/TC.EXE", ""}},
     "C:\\LORD\\ holds no 3RDPARTY.DAT yet: if it is Lord's directory, run igmsetup install --new-list",
     1,
     MissingFileExitCode,
     std::nullopt},
    {"the entry under another module-dir",
     "C:\\LORD",
     "C:\\DOORS\\TC",
     {{"LORD/3RDPARTY.DAT", Other + "C:\\OLD\\TC.EXE *\r\n`0Tamberlyncitadel!\r\n"}, {"DOORS/TC/TC.EXE", ""}},
     "3RDPARTY.DAT holds the module as \"C:\\OLD\\TC.EXE *\", not as \"C:\\DOORS\\TC\\TC.EXE *\"",
     1,
     InstalledElsewhereExitCode,
     std::nullopt},
};

// The screen keeps its DOS ways where these boards are concerned: it makes the
// list wherever red-dragon-dir points, and takes the module's name under
// another directory for its entry.
std::optional<std::string> ScreenList(const Board& board) {
  // The rows are recognized by the start of their names, so renaming one in Boards means changing
  // it here and in ScreenKeepsPart. For the entry under another module-dir the result is nullopt:
  // the screen writes nothing there.
  const std::string name = board.Name;
  if (name.starts_with("red-dragon-dir empty")) return "C:\\DOORS\\TC\\TC.EXE *\r\n`0Tamberlyncitadel!\r\n";
  if (name.starts_with("red-dragon-dir not Lord's")) return "C:\\DOORS\\TC\\TC.EXE *\r\n`0Tamberlyncitadel!\r\n";
  return std::nullopt;
}
// The space at the end of the prefix and its place at the start of the name both count.
// "red-dragon-dir empty" matches, while "a red-dragon-dir that is no 8.3 name" does not, and on
// that board the screen refuses as install does.
bool ScreenKeepsPart(const Board& board) {
  const std::string name = board.Name;
  return name.starts_with("red-dragon-dir ") || name == "the entry under another module-dir";
}

// The list's path in the fixture, where Lord's directory is.
std::string ListPath(const Board& board) {
  // With red-dragon-dir empty the screen makes its list in the current directory, which is the top
  // of the work directory.
  if (board.LordDir.empty()) return "3rdparty.dat";
  // A list that the board brings along keeps its upper-case name. Otherwise the path is the
  // lower-case name under which a new list is created; the board with only LORD/Lognow.txt
  // therefore gives LORD/3rdparty.dat.
  for (const auto& [path, bytes] : board.Files)
    if (path.ends_with("/3RDPARTY.DAT")) return path;
  return "LORD/3rdparty.dat";
}

// Shared ground for the tests below. Prepare writes a board into a run and points drive C: at it,
// the test then runs commands or the screen, and ExpectFiles compares the whole directory with the
// snapshot taken before.
class GameAgrees : public ::testing::Test {
 protected:
  // The drive map outlives a single run, so it is emptied here. Otherwise a later test would still
  // see C: at this test's directory.
  void TearDown() override { SetDriveMap(""); }

  // Has to come before any command, and before the snapshot of the files. A failed ASSERT leaves
  // only this function, not the test that called it.
  void Prepare(ProgramRun& run, const Board& board) {
    const std::string dir = run.WorkDir().string();
    // An empty string from SetDriveMap means that the map was accepted; otherwise the text is
    // shown as the difference.
    ASSERT_EQ(SetDriveMap("C=" + dir, "IGMSETUP_DRIVES"), "");
    run.WriteFile("TC.Cfg", ConfigFile(Substituted(board.LordDir, dir), Substituted(board.ModuleDir, dir)));
    run.WriteFile("tcbank.cfg", Bank);
    for (const auto& [path, bytes] : board.Files) run.WriteFile(path, bytes);
  }

  // Every file as it was, but the list (and the news, when installed).
  void ExpectFiles(const ProgramRun& run, const Board& board, const std::map<std::string, std::string>& before,
                   const std::optional<std::string>& list, bool installed) {
    const std::string dir = run.WorkDir().string();
    // Starts from the snapshot and changes only what install may change. Comparing the whole map
    // afterwards also catches a file that was added, lost or altered by mistake.
    std::map<std::string, std::string> expected = before;
    const std::string listPath = ListPath(board);
    if (list) expected[listPath] = Substituted(*list, dir);
    // Takes the directory of the list and puts the news beside it: LORD/3RDPARTY.DAT gives
    // LORD/Lognow.txt. For a list at the top there is no slash, rfind gives npos, and adding 1
    // wraps to 0, so the name stands alone.
    const std::string news = listPath.substr(0, listPath.rfind('/') + 1) + "Lognow.txt";
    // The news grows only where it already existed, since install never creates that file. A board
    // without it must not gain one.
    if (installed && expected.contains(news)) expected[news] += News;
    EXPECT_EQ(BoardFiles(run), expected);
    if (!installed) return;
    // The host game finds the entry, as the program that it starts.
    const std::optional<std::string> entry = GameFindsEntry(expected[listPath]);
    ASSERT_TRUE(entry.has_value()) << expected[listPath];
    // Builds the command line that the entry should hold: the setting with one separator at its
    // end, then the module's command. C:\DOORS\TC becomes C:\DOORS\TC\, while a Linux path, which
    // starts with a slash, gets a slash.
    std::string moduleDir = Substituted(board.ModuleDir, dir);
    if (!moduleDir.empty() && !moduleDir.ends_with('\\')) moduleDir += moduleDir.starts_with('/') ? '/' : '\\';
    EXPECT_EQ(*entry, moduleDir + ModuleCommand);
    // Rows that start with <dir> hold a Linux path. Install only warns about it, so the test for a
    // DOS name would fail there and is left out.
    if (!board.ModuleDir.starts_with('<')) {
      EXPECT_EQ(DosNameProblem("module-dir", board.ModuleDir), "");
    }
  }
};

// Runs each board twice, in two separate directories: first check and then install as commands,
// then the screen's (I). Check comes first on the same files because it may not change them, so
// install still meets the board as prepared.
TEST_F(GameAgrees, CheckInstallAndTheScreenOnEveryBoard) {
  for (const Board& board : Boards) {
    SCOPED_TRACE(board.Name);
    const bool refused = board.InstallExit != 0;
    // The rule: check passes exactly where install does.
    EXPECT_EQ(board.CheckExit != 0, refused);
    // Filled in separately for each of the two runs, since each has its own work directory and the
    // finding may quote it.
    std::string problem;
    {
      ProgramRun run;
      Prepare(run, board);
      const std::string dir = run.WorkDir().string();
      problem = Substituted(board.Problem, dir);
      const auto before = BoardFiles(run);

      const CommandResult check = RunIn(run, CommandId::Check);
      EXPECT_EQ(check.ExitCode, board.CheckExit) << check.Out;
      if (!problem.empty()) {
        // The line feed in front ties the finding to the start of a line, so text in the middle of
        // another message does not count. The label must fit too: a warning reported as an error
        // fails here.
        std::string line = board.Warning ? "\nWARNING: " : "\nERROR: ";
        line += problem;
        EXPECT_NE(check.Out.find(line), std::string::npos) << check.Out;
      }
      // The word ERROR has to appear exactly where check fails. A warning alone leaves the exit
      // code at 0.
      EXPECT_EQ(check.Out.find("ERROR: ") != std::string::npos, board.CheckExit != 0) << check.Out;
      EXPECT_EQ(BoardFiles(run), before) << "check changed a file";

      const CommandResult install = RunIn(run, CommandId::Install);
      EXPECT_EQ(install.ExitCode, board.InstallExit) << install.Err;
      // Findings that begin with the list's file name are about what the list holds. They are
      // looked for only in check's output; for the others install must give the same words on
      // standard error.
      const bool ruleFinding = !board.Problem.starts_with("3RDPARTY.DAT");
      if (!problem.empty() && ruleFinding) {
        EXPECT_NE(install.Err.find("igmsetup: " + std::string(board.Warning ? "warning: " : "") + problem),
                  std::string::npos)
            << install.Err;
      }
      // A refused install prints nothing on standard output, not even the line about examining the
      // list, because it refuses before it starts the work.
      if (refused) {
        EXPECT_EQ(install.Out, "");
      }
      // The last argument is true only where install really adds an entry. For a board that is
      // already installed it is false: the exit code is 0, but neither the list nor the news may
      // change.
      ExpectFiles(run, board, before, board.ListAfter, !refused && board.ListAfter.has_value());
    }
    {
      // The screen gets a fresh board, since the install above may already have added the entry to
      // the first one.
      ProgramRun run;
      Prepare(run, board);
      problem = Substituted(board.Problem, run.WorkDir().string());
      const auto before = BoardFiles(run);
      run.Screen.Type("I");
      // The only key typed is I. The program then asks for more input, and the run ends with
      // ScriptExhausted, which is the expected end here and no error.
      EXPECT_EQ(run.Run(), ScriptExhausted);
      // The rows under the menu as one text, as wrapped lines run on.
      std::string text;
      for (int row = 12; row <= 22; ++row) text += run.Screen.RowText(row);
      const bool keepsPart = ScreenKeepsPart(board);
      // Two sources for the expected list: ScreenList where the screen keeps its own ways, the
      // command's result everywhere else.
      const std::optional<std::string> list = keepsPart ? ScreenList(board) : board.ListAfter;
      // The message on the screen decides whether an install took place, and the next check holds
      // it against the table. On a board that is already installed the message must be absent.
      const bool installed = text.find("successfully installed") != std::string::npos;
      EXPECT_EQ(installed, keepsPart ? list.has_value() : !refused && board.ListAfter.has_value()) << text;
      // Where the screen follows the common rule it shows the same finding as the command,
      // followed by its own closing line in place of "nothing changed".
      if (refused && !keepsPart) {
        EXPECT_NE(text.find(problem), std::string::npos) << text;
        EXPECT_NE(text.find("   Please check your paths carefully and try again."), std::string::npos) << text;
      }
      ExpectFiles(run, board, before, list, installed);
    }
  }
}

// A Lord directory that holds neither its list nor its news yet: check and
// install tell of --new-list, which makes the list there.
TEST_F(GameAgrees, NewListInAFreshLordDirectory) {
  ProgramRun run;
  // START.BAT only makes the directory LORD exist. With neither list nor news in it, nothing shows
  // that it is Lord's, which is why install wants --new-list here.
  const Board board = {"fresh", "C:\\LORD", "C:\\DOORS\\TC", {{"LORD/START.BAT", ""}, {"DOORS/TC/TC.EXE", ""}}};
  Prepare(run, board);
  const auto before = BoardFiles(run);
  // check predicts install, with the option and without.
  const CommandResult plain = RunIn(run, CommandId::Check);
  EXPECT_EQ(plain.ExitCode, CheckFailedExitCode);
  EXPECT_NE(plain.Out.find("\nERROR: C:\\LORD\\ holds no 3RDPARTY.DAT yet: if it is Lord's directory, run igmsetup "
                           "install --new-list\n"),
            std::string::npos)
      << plain.Out;
  // The same board passes with the option: the error becomes a warning, so the exit code turns
  // from 1 to 0 although no file has changed between the two runs.
  const CommandResult predicted = RunIn(run, CommandId::Check, {"--new-list"});
  EXPECT_EQ(predicted.ExitCode, 0) << predicted.Out;
  EXPECT_NE(
      predicted.Out.find("\nWARNING: 3RDPARTY.DAT not found in Lord's directory: install --new-list creates it\n"),
      std::string::npos)
      << predicted.Out;
  EXPECT_EQ(BoardFiles(run), before);
  const CommandResult install = RunIn(run, CommandId::Install, {"--new-list"});
  EXPECT_EQ(install.ExitCode, 0) << install.Err;
  EXPECT_EQ(install.Out,
            "Examining 3RDPARTY.DAT file....File not found.  Creating it.\n"
            "Tamberlyncitadel has been successfully installed.\n"
            "Lognow.txt not found in Lord's directory: no news written (install never creates it)\n");
  auto expected = before;
  // The new list is created under a lower-case name, although the messages call it 3RDPARTY.DAT.
  // No news is expected, as there was none before.
  expected["LORD/3rdparty.dat"] = "C:\\DOORS\\TC\\TC.EXE *\r\n`0Tamberlyncitadel!\r\n";
  EXPECT_EQ(BoardFiles(run), expected);
  EXPECT_EQ(GameFindsEntry(expected["LORD/3rdparty.dat"]), "C:\\DOORS\\TC\\TC.EXE *");
  // Without --new-list this time: the list now exists, so a plain check passes.
  const CommandResult check = RunIn(run, CommandId::Check);
  EXPECT_EQ(check.ExitCode, 0) << check.Out;
  // --new-list makes no list where there is no directory.
  ProgramRun missing;
  // A second run, as the first already has its list. NOLORD is named in the settings but not made,
  // so the option has no directory to work in.
  Prepare(missing, {"", "C:\\NOLORD", "C:\\DOORS\\TC", {{"DOORS/TC/TC.EXE", ""}}});
  const CommandResult refused = RunIn(missing, CommandId::Install, {"--new-list"});
  const std::string problem =
      "red-dragon-dir C:\\NOLORD\\ is not a directory (" + missing.WorkDir().string() + "/NOLORD/)";
  EXPECT_EQ(refused.ExitCode, MissingFileExitCode);
  EXPECT_EQ(refused.Err, "igmsetup: " + problem + "\nigmsetup: nothing changed\n");
  const CommandResult checked = RunIn(missing, CommandId::Check, {"--new-list"});
  EXPECT_EQ(checked.ExitCode, CheckFailedExitCode);
  EXPECT_NE(checked.Out.find("\nERROR: " + problem + "\n"), std::string::npos) << checked.Out;
}

// A list with an end-of-file mark far before its end: Lord stops reading
// there, and the entry appended after it is one Lord never reads. check
// and install say so alike, in the same words.
TEST_F(GameAgrees, AnEndOfFileMarkFarBeforeTheListsEnd) {
  // The mark and what follows come to 203 bytes (1 + 200 + 2). In the table's row where the append
  // cuts the list at the mark, only 20 bytes follow from the mark on; here the mark is far enough
  // from the end to stay.
  const std::string hidden = "\x1a" + std::string(200, 'j') + "\r\n";
  // The position counts from 1. Other is 30 bytes long, so the message says byte 31 of 233.
  const std::string problem = "C:\\LORD\\3RDPARTY.DAT ends for Lord at the end-of-file mark (character 26) at byte " +
                              std::to_string(Other.size() + 1) + " of " + std::to_string((Other + hidden).size()) +
                              ": Lord reads no line after it, and so would not read the entry install adds at the "
                              "end; delete the mark, or the lines after it, from the list";
  ProgramRun run;
  Prepare(run, {"", "C:\\LORD", "C:\\DOORS\\TC", {{"LORD/3RDPARTY.DAT", Other + hidden}, {"DOORS/TC/TC.EXE", ""}}});
  const CommandResult check = RunIn(run, CommandId::Check);
  EXPECT_EQ(check.ExitCode, 0);
  EXPECT_NE(check.Out.find("\nWARNING: " + problem + "\n"), std::string::npos) << check.Out;
  // Install goes on after the warning and exits with 0, because the finding does not refuse. Its
  // words are the same as check's.
  const CommandResult install = RunIn(run, CommandId::Install);
  EXPECT_EQ(install.ExitCode, 0);
  EXPECT_EQ(install.Err, "igmsetup: warning: " + problem + "\n");
  // As the warning says: the entry is in the list, and Lord does not read it.
  const std::string list = BoardFiles(run)["LORD/3RDPARTY.DAT"];
  // The entry lands behind the mark, and the bytes before it stay as they were. To a DOS reader
  // the list still ends after Other.
  EXPECT_EQ(list, Other + hidden + "C:\\DOORS\\TC\\TC.EXE *\r\n`0Tamberlyncitadel!\r\n");
  EXPECT_EQ(GameFindsEntry(list), std::nullopt);
  // The entry after the mark is none to check either, until the sysop
  // takes the mark out; then Lord reads it.
  EXPECT_NE(RunIn(run, CommandId::Check).Out.find("\nWARNING: " + problem.substr(0, problem.find(" of "))),
            std::string::npos);
  // Takes out one byte, the mark at index 30. The letters after it then become an ordinary line,
  // and the entry behind them can be read. The check before this compares the message only up to "
  // of ", because install has made the file longer and the total no longer fits.
  run.WriteFile("LORD/3RDPARTY.DAT", list.substr(0, Other.size()) + list.substr(Other.size() + 1));
  const CommandResult mended = RunIn(run, CommandId::Check);
  EXPECT_EQ(mended.Out.find("end-of-file mark"), std::string::npos) << mended.Out;
  EXPECT_EQ(GameFindsEntry(BoardFiles(run)["LORD/3RDPARTY.DAT"]), "C:\\DOORS\\TC\\TC.EXE *");
}

// The result is a copy of its own, so the pieces need to live only as long as the call.
std::string Joined(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (const std::string_view part : parts) text += part;
  return text;
}

// An entry that starts module-dir's own TC.EXE, edited by hand (no "*", or
// more after it): install and uninstall still change nothing, and all
// three say to mend the line, not to set module-dir to where it already is.
TEST_F(GameAgrees, AHandEditedEntryOfThisModuleDirectory) {
  // The first line lacks the " *" at its end; the second differs in letter case and has more text
  // after it. Both start the same TC.EXE but are not the exact line that install writes.
  for (const char* line : {"C:\\DOORS\\TC\\TC.EXE", "c:\\doors\\tc\\tc.exe * /NOSOUND"}) {
    SCOPED_TRACE(line);
    ProgramRun run;
    const std::string list = Other + line + "\r\n`0Tamberlyncitadel!\r\n";
    Prepare(run, {"", "C:\\LORD", "C:\\DOORS\\TC", {{"LORD/3RDPARTY.DAT", list}, {"DOORS/TC/TC.EXE", ""}}});
    // One snapshot covers check, install and uninstall together, which run one after the other on
    // the same board: none of them may change a file.
    const auto before = BoardFiles(run);
    const std::string found =
        "3RDPARTY.DAT holds the module as \"" + std::string(line) + "\", not as \"C:\\DOORS\\TC\\TC.EXE *\"";
    const std::string fix =
        "that line starts module-dir's own TC.EXE, written otherwise than install writes it: change it in "
        "3RDPARTY.DAT to \"C:\\DOORS\\TC\\TC.EXE *\", or delete it and the line after it";
    const CommandResult check = RunIn(run, CommandId::Check);
    EXPECT_EQ(check.ExitCode, CheckFailedExitCode);
    EXPECT_NE(check.Out.find(Joined(
                  {"\nERROR: ", found, " (its TC.EXE is there): install and uninstall change nothing; ", fix, "\n"})),
              std::string::npos)
        << check.Out;
    const CommandResult install = RunIn(run, CommandId::Install);
    EXPECT_EQ(install.ExitCode, InstalledElsewhereExitCode);
    // The advice is shared, while the ending depends on the command: install adds ", then
    // install", because the module still has to be entered after the old line is deleted or
    // corrected.
    EXPECT_EQ(install.Err, Joined({"igmsetup: ", found, ": nothing changed\nigmsetup: ", fix, ", then install\n"}));
    const CommandResult uninstall = RunIn(run, CommandId::Uninstall);
    EXPECT_EQ(uninstall.ExitCode, InstalledElsewhereExitCode);
    EXPECT_EQ(uninstall.Err, Joined({"igmsetup: ", found, ": nothing removed\nigmsetup: ", fix, "\n"}));
    EXPECT_EQ(BoardFiles(run), before);
  }
}

// Boards whose owners and modes keep the game's user from a file: check
// and install judge them for that user alike, as the run's identity leaves
// it (a run started as root becomes the owner of the module's directory).
// One row a board; the board user 2001 is one the system need not know,
// the named game's user is nobody (group nogroup).
constexpr uid_t BoardUser = 2001;
constexpr gid_t BoardGroup = 2001;

// One row of the table of owners and modes. Owners runs after the board's files are written and
// may change only what the row needs; the rest stays as root made it.
struct RightsBoard {
  const char* Name;
  std::function<void(const std::string& dir, gid_t nogroup)> Owners;
  std::string GameUser;  // --game-user; empty: the default
  bool RunAsBoardUser;   // the module's directory is the board user's, the run becomes it
  // check's and install's finding, with <dir> and <user>; empty: none.
  std::string Problem;
  // As in Board, the codes may differ but must agree on zero. The first row has 1 for check and 5
  // for install.
  int CheckExit, InstallExit;
  bool Warning = false;
};

// Sets the owner, then the mode. It needs root, which GameRights makes sure of in SetUp. A failed
// ASSERT leaves only this function; the test goes on and is marked as failed.
void Own(const std::string& path, uid_t user, gid_t group, mode_t mode) {
  ASSERT_EQ(chown(path.c_str(), user, group), 0) << path;
  ASSERT_EQ(chmod(path.c_str(), mode), 0) << path;
}

// Later tests pick rows by number: ChownAdviceForTheBoardsUserBesideRootsLord uses row 0 and
// TheScreensInstallRefusesForTheGamesUser row 3. A new row belongs at the end, or those numbers
// must change with it.
const RightsBoard RightsBoards[] = {
    {"Lord's directory root's, the module's the board user's: the game runs as the board user",
     [](const std::string& dir, gid_t) {
       // The empty path is the work directory itself. A path without a dot is a directory and gets
       // 0755, so it can be entered; a file gets 0644. LORD is left out on purpose and stays
       // root's.
       for (const char* path : {"", "/tcbank.cfg", "/TC.Cfg", "/DOORS", "/DOORS/TC", "/DOORS/TC/TC.EXE"})
         Own(dir + path, BoardUser, BoardGroup,
             path[0] == 0 || std::string(path).find('.') == std::string::npos ? 0755 : 0644);
     },
     "", true,
     "2001, the user the game runs as, cannot read and write <dir>/LORD/Lognow.txt (root:root -rw-r--r--): chown "
     "2001:2001 <dir>/LORD/Lognow.txt",
     CheckFailedExitCode,
     5,  // the list cannot be replaced in root's directory
     true},
    {"the game's user named, Lord's news not writable by it", [](const std::string&, gid_t) {}, "nobody", false,
     "nobody, the user the game runs as, cannot read and write <dir>/LORD/Lognow.txt (root:root -rw-r--r--): chown "
     "nobody:nogroup <dir>/LORD/Lognow.txt",
     0, 0, true},
    {"the game's user reads and writes by its group",
     [](const std::string& dir, gid_t nogroup) {
       // Mode 0660 with the group nogroup gives nobody its access through the group alone. For the
       // two configuration files below, 0640 is enough, as the game only has to read them.
       Own(dir + "/LORD/Lognow.txt", 0, nogroup, 0660);
       Own(dir + "/LORD/3RDPARTY.DAT", 0, nogroup, 0660);
       Own(dir + "/TC.Cfg", 0, nogroup, 0640);
       Own(dir + "/tcbank.cfg", 0, nogroup, 0640);
     },
     "nobody", false, "", 0, 0},
    {"TC.Cfg that the game's user cannot read",
     [](const std::string& dir, gid_t nogroup) {
       // The news and the list are opened to the game's user first, so that TC.Cfg with mode 0600
       // is the only fault left on this board.
       Own(dir + "/LORD/Lognow.txt", 0, nogroup, 0660);
       Own(dir + "/LORD/3RDPARTY.DAT", 0, nogroup, 0660);
       Own(dir + "/TC.Cfg", 0, 0, 0600);
     },
     "nobody", false,
     "nobody, the user the game runs as, cannot read <dir>/TC.Cfg (root:root -rw-------): chown nobody:nogroup "
     "<dir>/TC.Cfg",
     CheckFailedExitCode, GameRightsExitCode},
    {"Lord's directory that the game's user cannot list",
     [](const std::string& dir, gid_t) { Own(dir + "/LORD", 0, 0, 0711); }, "nobody", false,
     "nobody, the user the game runs as, cannot list <dir>/LORD/ (root:root drwx--x--x): chmod o+rx <dir>/LORD/",
     CheckFailedExitCode, GameRightsExitCode},
    {"a list that the game's user reads by its group, which the replacement would take away",
     [](const std::string& dir, gid_t nogroup) {
       for (const char* path :
            {"", "/tcbank.cfg", "/TC.Cfg", "/DOORS", "/DOORS/TC", "/DOORS/TC/TC.EXE", "/LORD", "/LORD/Lognow.txt"})
         Own(dir + path, BoardUser, BoardGroup, std::string(path).find('.') == std::string::npos ? 0755 : 0666);
       // The user nobody reaches the list only through its group. A replacement written by user
       // 2001 would get the group 2001, and mode 0660 would then shut nobody out. The other files
       // are 0666, so they give no finding of their own.
       Own(dir + "/LORD/3RDPARTY.DAT", BoardUser, nogroup, 0660);
     },
     "nobody", true,
     "nobody, the user the game runs as, could not read and write <dir>/LORD/3RDPARTY.DAT after install, which "
     "leaves it 2001:2001 -rw-rw----: run igmsetup as nobody",
     CheckFailedExitCode, GameRightsExitCode},
    {"a game's user the system does not know", [](const std::string&, gid_t) {}, "no-such-user-here", false,
     "--game-user=no-such-user-here: no such user", CheckFailedExitCode, GameRightsExitCode},
};

// Root, for the boards' owners, and the user nobody, for a game's user
// the system knows.
class GameRights : public GameAgrees {
 protected:
  // A skip in SetUp also keeps the test's body from running, so without root or the user nobody
  // these tests are reported as skipped, not failed.
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "the boards' owners need root";
    Nobody = getpwnam("nobody");
    if (Nobody == nullptr) GTEST_SKIP() << "no user nobody";
  }
  // A board in order, open to every user down to it.
  void PrepareBoard(ProgramRun& run, const std::string& list, bool news = true) {
    Board board{"rights", "C:\\LORD", "C:\\DOORS\\TC", {{"LORD/3RDPARTY.DAT", list}, {"DOORS/TC/TC.EXE", ""}}};
    if (news) board.Files["LORD/Lognow.txt"] = "";
    Prepare(run, board);
    // Another user can reach the board only if it may pass through the directory above it,
    // whatever the modes inside are.
    ASSERT_EQ(chmod(run.WorkDir().parent_path().c_str(), 0755), 0);
  }
  const passwd* Nobody = nullptr;
};

TEST_F(GameRights, RightsOfTheGamesUser) {
  for (const RightsBoard& row : RightsBoards) {
    SCOPED_TRACE(row.Name);
    ProgramRun run;
    PrepareBoard(run, Other);
    const std::string dir = run.WorkDir().string();
    // Comes after PrepareBoard, because the files must exist before they change hands, and before
    // the snapshot and the commands.
    row.Owners(dir, Nobody->pw_gid);
    const auto before = BoardFiles(run);
    const CommandOptions options = {.GameUser = row.GameUser};
    // Runs the command as the test's own user, root, or through RunStartedByRoot, where the run
    // takes on the owner of the module's directory. Check and install must go the same way, or
    // they would judge for different identities.
    auto command = [&](CommandId id) {
      if (!row.RunAsBoardUser) return RunIn(run, id, {}, options);
      return RunStartedByRoot(run.ProgramDir(), [&] { return RunIn(run, id, {}, options); });
    };
    const std::string problem = Substituted(row.Problem, dir);
    const CommandResult check = command(CommandId::Check);
    EXPECT_EQ(check.ExitCode, row.CheckExit) << check.Out;
    if (!problem.empty()) {
      EXPECT_NE(check.Out.find(std::string("\n") + (row.Warning ? "WARNING: " : "ERROR: ") + problem + "\n"),
                std::string::npos)
          << check.Out;
    } else {
      // A board without a finding must not mention the game's user at all, not even in a warning.
      EXPECT_EQ(check.Out.find("the user the game runs as"), std::string::npos) << check.Out;
    }
    EXPECT_EQ(BoardFiles(run), before) << "check changed a file";
    const CommandResult install = command(CommandId::Install);
    EXPECT_EQ(install.ExitCode, row.InstallExit) << install.Err;
    // The rule: check passes exactly where install does.
    EXPECT_EQ(check.ExitCode != 0, install.ExitCode != 0);
    if (!problem.empty()) {
      EXPECT_NE(install.Err.find("igmsetup: " + std::string(row.Warning ? "warning: " : "") + problem + "\n"),
                std::string::npos)
          << install.Err;
    }
    // A refusal over rights must leave the whole board alone and say so; a success must give an
    // entry the host game finds. The first row's install ends with 5 and takes neither branch, so
    // there only the exit code and the warning are checked.
    if (install.ExitCode == GameRightsExitCode) {
      EXPECT_EQ(install.Out, "");
      EXPECT_NE(install.Err.find("igmsetup: nothing changed\n"), std::string::npos);
      EXPECT_EQ(BoardFiles(run), before);
    } else if (install.ExitCode == 0) {
      EXPECT_EQ(GameFindsEntry(run.ReadFile("LORD/3RDPARTY.DAT")), "C:\\DOORS\\TC\\TC.EXE *");
    }
  }
}

// The chown advice names the game's user, not the owner of Lord's
// directory, where that is root's and the module's another user's.
TEST_F(GameRights, ChownAdviceForTheBoardsUserBesideRootsLord) {
  ProgramRun run;
  PrepareBoard(run, Other);
  const std::string dir = run.WorkDir().string();
  // Row 0 does not use the group it is given, so 0 will do.
  RightsBoards[0].Owners(dir, 0);
  // No game's user is named here, so the owner of the module's directory, 2001, stands in for it,
  // and check adds a hint on how to name another.
  const CommandResult check = RunStartedByRoot(run.ProgramDir(), [&] { return RunIn(run, CommandId::Check); });
  const std::string board = "2001:2001";
  EXPECT_NE(check.Out.find("\nWARNING: " + dir + "/LORD/ belongs to root:root, the module's directory to " + board +
                           ": chown -R " + board + " " + dir + "/LORD/\n"),
            std::string::npos)
      << check.Out;
  EXPECT_NE(check.Out.find("\nWARNING: where the game runs as another user than the owner of the module's directory, "
                           "name it: igmsetup --game-user=NAME check\n"),
            std::string::npos)
      << check.Out;
  // Advice to give Lord's directory to root would keep the game's user out, so that line must not
  // appear, nor the OK line about the owners.
  EXPECT_EQ(check.Out.find("chown -R root:root"), std::string::npos) << check.Out;
  EXPECT_EQ(check.Out.find("\nOK: the files belong to"), std::string::npos) << check.Out;
}

// The screen's (I) refuses by the same rule, with its own last line.
TEST_F(GameRights, TheScreensInstallRefusesForTheGamesUser) {
  ProgramRun run;
  PrepareBoard(run, Other);
  const std::string dir = run.WorkDir().string();
  // Row 3 shuts the user nobody out of TC.Cfg alone, so the finding on the screen can be compared
  // word for word with the one the install command gives.
  RightsBoards[3].Owners(dir, Nobody->pw_gid);
  const auto before = BoardFiles(run);
  GameUserName = "nobody";  // as main takes it from --game-user
  run.Screen.Type("I");
  EXPECT_EQ(run.Run(), ScriptExhausted);
  std::string text;
  for (int row = 12; row <= 22; ++row) text += run.Screen.RowText(row);
  EXPECT_NE(text.find(Substituted(RightsBoards[3].Problem, dir)), std::string::npos) << text;
  EXPECT_NE(text.find("   Please check your paths carefully and try again."), std::string::npos) << text;
  // Looking for the success message as well makes sure that the refusal is not followed by an
  // install.
  EXPECT_EQ(text.find("successfully installed"), std::string::npos) << text;
  EXPECT_EQ(BoardFiles(run), before);
}

// Uninstall, set and restore refuse a replacement that would take the
// game's user's rights away, and change nothing; set judges only the file
// it writes.
TEST_F(GameRights, UninstallAndSetKeepTheGamesRights) {
  ProgramRun run;
  PrepareBoard(run, Other + "C:\\DOORS\\TC\\TC.EXE *\r\n`0Tamberlyncitadel!\r\n", false);
  const std::string dir = run.WorkDir().string();
  // Gives the board to user 2001. The list and TC.Cfg then get the group nogroup with mode 0640,
  // so nobody reads them through the group alone and would lose that once 2001 writes them anew.
  for (const char* path : {"", "/tcbank.cfg", "/DOORS", "/DOORS/TC", "/DOORS/TC/TC.EXE", "/LORD"})
    Own(dir + path, BoardUser, BoardGroup, std::string(path).find('.') == std::string::npos ? 0755 : 0644);
  Own(dir + "/LORD/3RDPARTY.DAT", BoardUser, Nobody->pw_gid, 0640);
  Own(dir + "/TC.Cfg", BoardUser, Nobody->pw_gid, 0640);
  // Each command is started by root and becomes user 2001, while the rights are judged for nobody.
  auto asBoardUser = [&](CommandId id, const std::vector<std::string>& arguments) {
    return RunStartedByRoot(run.ProgramDir(), [&] { return RunIn(run, id, arguments, {.GameUser = "nobody"}); });
  };
  // The order of the rows matters, as they share one run: the successful set leaves the backup of
  // tcbank.cfg that the restore needs.
  const struct {
    CommandId Command;
    std::vector<std::string> Arguments;
    std::string Refusal;  // empty: done
    // Runs just before the row's command and does nothing unless the row says otherwise.
    std::function<void()> Before = [] {};
  } cases[] = {
      {CommandId::Uninstall,
       {},
       "nobody, the user the game runs as, could not read and write <dir>/LORD/3RDPARTY.DAT after uninstall, which "
       "leaves it 2001:2001 -rw-r-----: run igmsetup as nobody"},
      {CommandId::Set,
       {"horse-cost=5"},
       "nobody, the user the game runs as, could not read <dir>/TC.Cfg after set, which leaves it 2001:2001 "
       "-rw-r-----: run igmsetup as nobody"},
      {CommandId::Set, {"max-bank-money=5"}, ""},
      // The set made backup 1 of tcbank.cfg, which the restore would put
      // back as the board user's.
      {CommandId::Restore,
       {"tcbank.cfg"},
       "nobody, the user the game runs as, could not read <dir>/tcbank.cfg after restore, which leaves it 2001:2001 "
       "-rw-r-----: run igmsetup as nobody",
       [&] { Own(dir + "/tcbank.cfg", BoardUser, Nobody->pw_gid, 0640); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Arguments.empty() ? "uninstall" : c.Arguments[0]);
    // Has to come before the snapshot. The restore row changes the owner of tcbank.cfg here, which
    // makes nobody depend on the group that a replacement would drop.
    c.Before();
    const auto before = BoardFiles(run);
    const CommandResult result = asBoardUser(c.Command, c.Arguments);
    // Setting max-bank-money writes tcbank.cfg, which is 0644 and so readable by everyone before
    // and after. It succeeds although the list and TC.Cfg would not survive a replacement.
    if (c.Refusal.empty()) {
      EXPECT_EQ(result.ExitCode, 0) << result.Err;
      EXPECT_EQ(result.Err, "");
      continue;
    }
    EXPECT_EQ(result.ExitCode, GameRightsExitCode);
    // The whole of standard error is compared: one finding, then the line that nothing changed. A
    // second finding about another file would fail the test.
    EXPECT_EQ(result.Err, "igmsetup: " + Substituted(c.Refusal, dir) + "\nigmsetup: nothing changed\n");
    EXPECT_EQ(result.Out, "");
    EXPECT_EQ(BoardFiles(run), before);
  }
}

TEST(DosGameStandIn, ReadsTheListAsDosDoes) {
  // The literal is split after \x1a because E is a hexadecimal digit and would otherwise be read
  // as part of the escape. The line feed between B and C stays inside the line, D counts although
  // the mark ends it, and E is never reached.
  EXPECT_EQ(LinesAsDosReadsThem("A\r\nB\nC\rD\x1a"
                                "E\r\n"),
            (std::vector<std::string>{"A", "B\nC", "D"}));
  EXPECT_EQ(GameFindsEntry("X\n`0Tamberlyncitadel!\n"), std::nullopt) << "one line to DOS";
  // A name on the last line is found even when no carriage return follows it.
  EXPECT_EQ(GameFindsEntry("X\r\n`0Tamberlyncitadel!"), "X");
}

}  // namespace
