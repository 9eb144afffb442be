// check: one OK, WARNING or ERROR line per finding, exit 0 without ERROR.
#include <gtest/gtest.h>
#include <unistd.h>

#include "commands/command_test_helpers.h"
#include "commands/commands.h"

namespace {

using namespace command_test_helpers;

// The lines before the terminal's, which depends on where the test runs.
std::string WithoutTerminalLine(const std::string& out) {
  const size_t last = out.rfind("terminal: TERM=");
  if (last == std::string::npos) return out + "(no terminal line)";
  return out.substr(0, out.rfind('\n', last) + 1);
}

struct CheckCase {
  const char* Name;
  std::map<std::string, std::string> Files;
  std::vector<std::string> Lines;  // with <dir> for the fixture's directory
  int ExitCode;
};

std::string Expand(const std::string& line, const std::string& dir) {
  std::string text = line;
  for (size_t at = text.find("<dir>"); at != std::string::npos; at = text.find("<dir>")) text.replace(at, 5, dir);
  return text + "\n";
}

TEST(CheckCommand, Findings) {
  const std::string config = ConfigFile("lord", "mod");
  const std::string owners = "OK: the files belong to " + std::to_string(getuid()) + ":" + std::to_string(getgid()) +
                             ", as Lord's directory does";
  const CheckCase cases[] = {
      {"all in order",
       {{"TC.Cfg", config}, {"mod/TC.EXE", ""}, {"lord/3rdparty.dat", "A\r\n" + Entry}, {"lord/Lognow.txt", ""}},
       {"OK: TC.Cfg found in <dir>/, 22 lines", "OK: red-dragon-dir lord is <dir>/lord/",
        "OK: module-dir mod is <dir>/mod/", "OK: TC.EXE found in the module directory",
        "OK: 3RDPARTY.DAT holds the module's entry once", "OK: Lognow.txt found in Lord's directory", owners},
       0},
      {"not installed, no list, no news, a short TC.Cfg",
       {{"TC.Cfg", "LORD\r\nMOD\\\r\n5\r\n"}, {"mod/tc.exe", ""}, {"lord/x", ""}},
       {"WARNING: TC.Cfg in <dir>/ has 3 lines, not 22", "OK: red-dragon-dir LORD is <dir>/lord/",
        "OK: module-dir MOD\\ is <dir>/mod/", "OK: TC.EXE found in the module directory",
        "WARNING: 3RDPARTY.DAT not found in Lord's directory: install creates it",
        "WARNING: Lognow.txt not found in Lord's directory: install announces nothing", owners},
       0},
      {"entries twice, and one of another directory",
       {{"TC.Cfg", config},
        {"mod/TC.EXE", ""},
        {"lord/3rdparty.dat", Entry + Entry + "C:\\OLD\\TC.EXE *\r\n`0Tamberlyncitadel!\r\n"},
        {"lord/Lognow.txt", ""}},
       {"OK: TC.Cfg found in <dir>/, 22 lines", "OK: red-dragon-dir lord is <dir>/lord/",
        "OK: module-dir mod is <dir>/mod/", "OK: TC.EXE found in the module directory",
        "WARNING: 3RDPARTY.DAT names the module 3 times, with this module directory 2 times: uninstall removes "
        "only those",
        "OK: Lognow.txt found in Lord's directory", owners},
       0},
      {"directories and program missing",
       {{"TC.Cfg", ConfigFile("nolord", "")}},
       {"OK: TC.Cfg found in <dir>/, 22 lines", "ERROR: red-dragon-dir nolord is not a directory (<dir>/nolord/)",
        "WARNING: module-dir is empty: the current directory is used",
        "ERROR: TC.EXE not found in the module directory: install stops there"},
       CheckFailedExitCode},
      {"a drive that is not mapped",
       {{"TC.Cfg", ConfigFile("Q:\\LORD\\", "mod")}, {"mod/TC.EXE", ""}},
       {"OK: TC.Cfg found in <dir>/, 22 lines",
        "ERROR: red-dragon-dir Q:\\LORD\\ cannot be reached. Drive Q: is not mapped to a directory: set "
        "IGMSETUP_DRIVES=Q=/path",
        "OK: module-dir mod is <dir>/mod/", "OK: TC.EXE found in the module directory"},
       CheckFailedExitCode},
      {"no TC.Cfg",
       {{"lord/x", ""}},
       {"ERROR: TC.Cfg not found in <dir>/: every setting is empty",
        "WARNING: red-dragon-dir is empty: the current directory is used",
        "WARNING: module-dir is empty: the current directory is used",
        "ERROR: TC.EXE not found in the module directory: install stops there",
        "WARNING: 3RDPARTY.DAT not found in Lord's directory: install creates it",
        "WARNING: Lognow.txt not found in Lord's directory: install announces nothing", owners},
       CheckFailedExitCode},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ProgramRun run;
    for (const auto& [path, bytes] : c.Files) run.WriteFile(path, bytes);
    const CommandResult result = RunIn(run, CommandId::Check);
    std::string expected;
    for (const std::string& line : c.Lines) expected += Expand(line, run.WorkDir().string());
    EXPECT_EQ(WithoutTerminalLine(result.Out), expected);
    EXPECT_EQ(result.Err, "");
    EXPECT_EQ(result.ExitCode, c.ExitCode);
  }
}

TEST(CheckCommand, StartedAwayFromTcCfg) {
  ProgramRun run;
  run.WriteFile("TC.Cfg", ConfigFile("lord", "mod"));
  run.StartFrom("elsewhere");
  const std::string out = RunIn(run, CommandId::Check).Out;
  EXPECT_EQ(out.substr(0, out.find("ERROR: red-dragon-dir")),
            "OK: TC.Cfg found in " + run.ProgramDir().string() +
                "/, 22 lines\nWARNING: TC.Cfg is not in the current directory: uninstall removes nothing\n");
}

TEST(CheckCommand, ChecksTheTcCfgThatStartUpReads) {
  ProgramRun run;
  run.WriteFile("TC.Cfg", ConfigFile("lord", "mod"));
  run.WriteFile("tc.cfg", "other\r\n");
  const std::string out = RunIn(run, CommandId::Check).Out;
  EXPECT_EQ(out.substr(0, out.find('\n') + 1), "OK: TC.Cfg found in " + run.WorkDir().string() + "/, 22 lines\n");
}

TEST(CheckCommand, FilesOfAnotherOwnerThanLordsDirectory) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give files away";
  ProgramRun run;
  run.WriteFile("TC.Cfg", ConfigFile("lord", "mod"));
  run.WriteFile("mod/TC.EXE", "");
  run.WriteFile("lord/3rdparty.dat", "");
  run.WriteFile("lord/Lognow.txt", "");
  ASSERT_EQ(chown((run.WorkDir() / "lord").c_str(), 1234, 1235), 0);
  ASSERT_EQ(chown((run.WorkDir() / "lord/Lognow.txt").c_str(), 1234, 1235), 0);
  const std::string out = RunIn(run, CommandId::Check).Out;
  const std::string dir = run.WorkDir().string();
  EXPECT_NE(out.find("\nWARNING: " + dir +
                     "/lord/3rdparty.dat belongs to 0:0, Lord's directory to 1234:1235\n"
                     "WARNING: " +
                     dir + "/TC.Cfg belongs to 0:0, Lord's directory to 1234:1235\n"),
            std::string::npos)
      << out;
}

}  // namespace
