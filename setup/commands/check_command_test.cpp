// check: one OK, WARNING or ERROR line per finding, exit 0 without ERROR.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "commands/check_findings.h"
#include "commands/command_test_helpers.h"
#include "commands/commands.h"
#include "dos/drive_map.h"
#include "lord/dos_names.h"
#include "testing/root_run.h"

namespace {

using namespace command_test_helpers;

// The lines before the terminal's, the last, which depends on where the
// test runs.
// The findings without the last line, the terminal's, and without the
// backups' line before it where there are none yet (backups_test.cpp
// checks them).
std::string WithoutTerminalLine(const std::string& out) {
  if (out.empty() || out.back() != '\n') return out + "(no terminal line)";
  std::string findings = out.substr(0, out.rfind('\n', out.size() - 2) + 1);
  const size_t last = findings.rfind('\n', findings.size() - 2) + 1;
  if (findings.compare(last, 22, "OK: no backups yet in ") == 0) findings.erase(last);
  return findings;
}

std::string Expand(const std::string& line, const std::string& dir) { return Substituted(line, dir) + "\n"; }

std::string UserName(uid_t uid) {
  const passwd* user = getpwuid(uid);
  return user != nullptr ? user->pw_name : std::to_string(uid);
}

std::string Me() { return UserName(geteuid()); }
std::string MyOwners() { return OwnerName(geteuid(), getegid()); }

// TC.Cfg with every value one that set takes.
std::string CheckConfig(const std::string& lordDir, const std::string& moduleDir) {
  std::vector<std::string> values(20, "0");
  values[18] = "NO";  // remove-fairy-shop
  return ConfigFile(lordDir, moduleDir, values);
}

const std::string Bank = "1000\r\n10\r\n10\r\n5\r\n10\r\n10\r\n";

struct CheckCase {
  const char* Name;
  std::map<std::string, std::string> Files;
  std::vector<std::string> Lines;  // with <dir> for the fixture's directory
  int ExitCode;
};

TEST(CheckCommand, Findings) {
  const std::string config = CheckConfig("lord", "mod");
  const std::string access = "OK: Lord's directory and its files are writable by " + Me();
  const std::string moduleAccess = "OK: the module's directory and its files are writable by " + Me();
  const std::string owners = "OK: the files belong to " + MyOwners() + ", as Lord's directory does";
  const std::string noDrives = "OK: no DOS drive mapped (IGMSETUP_DRIVES or --drives maps them)";
  const std::string bankOk = "OK: tcbank.cfg found, every limit above 0";
  const CheckCase cases[] = {
      {"all in order",
       {{"TC.Cfg", config},
        {"tcbank.cfg", Bank},
        {"mod/TC.EXE", ""},
        {"lord/3rdparty.dat", "A\r\n" + Entry},
        {"lord/Lognow.txt", ""}},
       {"OK: TC.Cfg found in <dir>/, 22 lines", bankOk, noDrives, "OK: red-dragon-dir lord is <dir>/lord/",
        "OK: module-dir mod is <dir>/mod/", "OK: TC.EXE found in the module directory",
        "OK: 3RDPARTY.DAT holds the module's entry once", "OK: Lognow.txt found in Lord's directory", access,
        moduleAccess, owners},
       0},
      {"not installed, no list, no news, a short TC.Cfg",
       {{"TC.Cfg", "LORD\r\nMOD\\\r\n5\r\n"}, {"tcbank.cfg", Bank}, {"mod/tc.exe", ""}, {"lord/x", ""}},
       {"WARNING: TC.Cfg in <dir>/ has 3 lines, not 22: the settings of the missing lines are empty", bankOk,
        "WARNING: TC.Cfg: horse-refund is empty, fairy-cost is empty, fairy-refund is empty, rename-weapon-cost is "
        "empty, rename-armour-cost is empty, change-alias-cost is empty, child-cost is empty, child-refund is empty, "
        "training-hit-points is empty, training-charm is empty, training-defense is empty, training-strength is empty, "
        "genie-charm is empty, genie-defense is empty, genie-strength is empty, inn-cost is empty, "
        "cavern-fights-per-day is empty, remove-fairy-shop is empty, max-random-events is empty: set them with "
        "igmsetup set NAME=VALUE or on the screen",
        noDrives, "OK: red-dragon-dir LORD is <dir>/lord/",
        "ERROR: LORD\\ holds no 3RDPARTY.DAT yet: if it is Lord's directory, run igmsetup install --new-list",
        "OK: module-dir MOD\\ is <dir>/mod/", "OK: TC.EXE found in the module directory",
        "WARNING: Lognow.txt not found in Lord's directory: install announces nothing", access, moduleAccess, owners},
       CheckFailedExitCode},
      {"entries twice, and one of another directory",
       {{"TC.Cfg", config},
        {"tcbank.cfg", Bank},
        {"mod/TC.EXE", ""},
        {"lord/3rdparty.dat", Entry + Entry + "C:\\OLD\\TC.EXE *\r\n`0Tamberlyncitadel!\r\n"},
        {"lord/Lognow.txt", ""}},
       {"OK: TC.Cfg found in <dir>/, 22 lines", bankOk, noDrives, "OK: red-dragon-dir lord is <dir>/lord/",
        "OK: module-dir mod is <dir>/mod/", "OK: TC.EXE found in the module directory",
        ("WARNING: 3RDPARTY.DAT names the module 3 times, with this module directory 2 times: uninstall removes "
         "only those"),
        "OK: Lognow.txt found in Lord's directory", access, moduleAccess, owners},
       0},
      {"directories and program missing",
       {{"TC.Cfg", CheckConfig("nolord", "")}, {"tcbank.cfg", Bank}},
       {"OK: TC.Cfg found in <dir>/, 22 lines", bankOk, noDrives,
        "ERROR: red-dragon-dir nolord\\ is not a directory (<dir>/nolord/)",
        "WARNING: module-dir is empty: the module's directory is used",
        ("ERROR: TC.EXE is not in the module directory <dir>/: it is no part of this kit but of the module's DOS "
         "distribution; put it there"),
        moduleAccess},
       CheckFailedExitCode},
      {"a drive that is not mapped",
       {{"TC.Cfg", CheckConfig("Q:\\LORD\\", "mod")}, {"tcbank.cfg", Bank}, {"mod/TC.EXE", ""}},
       {"OK: TC.Cfg found in <dir>/, 22 lines", bankOk,
        ("WARNING: no DOS drive mapped, and TC.Cfg's directories use drive Q: map it with IGMSETUP_DRIVES or --drives "
         "(--drives=@dosbox.conf reads the emulator's mount lines)"),
        ("ERROR: red-dragon-dir Q:\\LORD\\ cannot be reached. Drive Q: is not mapped: set IGMSETUP_DRIVES=Q=/path "
         "or --drives=@dosbox.conf"),
        "OK: module-dir mod is <dir>/mod/", "OK: TC.EXE found in the module directory", moduleAccess},
       CheckFailedExitCode},
      {"no TC.Cfg, no tcbank.cfg",
       {{"lord/x", ""}},
       {"ERROR: TC.Cfg not found in <dir>/: every setting is empty",
        ("WARNING: tcbank.cfg not found in <dir>/: the screen makes it empty, and empty limits let nothing be kept or "
         "bought; set them under (B)ank or with igmsetup set"),
        noDrives,
        "ERROR: red-dragon-dir is empty: set it to Lord's directory, e.g. igmsetup set 'red-dragon-dir=C:\\LORD'",
        "WARNING: module-dir is empty: the module's directory is used",
        ("ERROR: TC.EXE is not in the module directory <dir>/: it is no part of this kit but of the module's DOS "
         "distribution; put it there"),
        "WARNING: Lognow.txt not found in Lord's directory: install announces nothing",
        "OK: Lord's directory and its files are writable by " + Me(), moduleAccess, owners},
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

// One set-up each, changed from one that is in order, and the line that
// tells what will fail later.
struct FindingCase {
  const char* Name;
  std::map<std::string, std::string> Files;  // beside or in place of the set-up's
  std::string Line;                          // with <dir>
  int ExitCode;
};

TEST(CheckCommand, WhatFailsLater) {
  const FindingCase cases[] = {
      {"empty and 0 bank limits",
       {{"tcbank.cfg", "0\r\n\r\nx\r\n-5\r\n10\r\n10\r\n"}},
       "WARNING: tcbank.cfg: max-bank-money is 0, max-bank-gems is empty, max-bank-forest-fights is 0, "
       "max-bank-player-fights is -5: a limit of 0 lets nothing be kept or bought; set it under (B)ank or with "
       "igmsetup set",
       0},
      {"a module directory longer than 8.3",
       {{"TC.Cfg", CheckConfig("lord", "Doors\\TamberlynCitadel")}, {"Doors/TamberlynCitadel/TC.EXE", ""}},
       "ERROR: module-dir Doors\\TamberlynCitadel\\: \"TamberlynCitadel\" is no DOS name (at most 8 characters, a "
       "dot and 3, without spaces or \"*+,./:;<=>?[\\]|): rename the directory to an 8.3 name such as TAMBERLY, and "
       "module-dir with it",
       CheckFailedExitCode},
      {"Lord's directory with a space",
       {{"TC.Cfg", CheckConfig("my lord", "mod")}, {"my lord/Lognow.txt", ""}},
       "ERROR: red-dragon-dir my lord\\: \"my lord\" is no DOS name (at most 8 characters, a dot and 3, without "
       "spaces or \"*+,./:;<=>?[\\]|): rename the directory to an 8.3 name such as MYLORD, and red-dragon-dir "
       "with it",
       CheckFailedExitCode},
      {"a Linux path as module-dir",
       {{"TC.Cfg", CheckConfig("lord", "<dir>/mod")}},
       "WARNING: module-dir <dir>/mod is a Linux path: the host game runs in a DOS emulator and starts the entry "
       "by its DOS path; map its drive and set module-dir to that path",
       0},
      {"a list with Linux line ends",
       {{"lord/3rdparty.dat", "A\n`4Other\n"}},
       "WARNING: 3RDPARTY.DAT has Linux line ends (a line feed without a carriage return): Lord reads such lines "
       "as one, and no module in it starts; install writes it back with DOS line ends",
       0},
      {"a TC.Cfg with Linux line ends",
       {{"TC.Cfg", "lord\nmod\n"}},
       "WARNING: TC.Cfg has Linux line ends (a line feed without a carriage return): TC.EXE reads such lines as "
       "one; write it with DOS line ends (unix2dos)",
       CheckFailedExitCode},  // and its one line is no DOS name
      {"two lists of one name",
       {{"lord/3RDPARTY.DAT", ""}},
       "WARNING: Lord's directory holds 3RDPARTY.DAT and 3rdparty.dat, names that differ only in case: igmsetup "
       "uses 3rdparty.dat, DOS may take another; keep one",
       0},
      {"two programs of one name",
       {{"mod/tc.exe", ""}},
       "WARNING: the module directory holds TC.EXE and tc.exe, names that differ only in case: igmsetup uses "
       "TC.EXE, DOS may take another; keep one",
       0},
  };
  for (const FindingCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ProgramRun run;
    const std::string dir = run.WorkDir().string();
    std::map<std::string, std::string> files = {{"TC.Cfg", CheckConfig("lord", "mod")},
                                                {"tcbank.cfg", Bank},
                                                {"mod/TC.EXE", ""},
                                                {"lord/3rdparty.dat", ""},
                                                {"lord/Lognow.txt", ""}};
    for (const auto& [path, bytes] : c.Files) files[path] = Substituted(bytes, dir);
    for (const auto& [path, bytes] : files) run.WriteFile(path, bytes);
    const CommandResult result = RunIn(run, CommandId::Check);
    EXPECT_NE(result.Out.find(std::string("\n").append(Expand(c.Line, dir))), std::string::npos) << result.Out;
    EXPECT_EQ(result.ExitCode, c.ExitCode) << result.Out;
  }
}

// Every value read by set's rules; prices and refunds that let a player
// make money.
TEST(CheckCommand, ValuesAsSetTakesThem) {
  std::vector<std::string> values(20, "10");
  values[0] = "1O000";         // horse-cost, a letter O
  values[1] = "20";            // horse-refund above it
  values[2] = "-5";            // fairy-cost
  values[16] = "99999999999";  // inn-cost
  values[18] = "MAYBE";        // remove-fairy-shop
  values[19] = " 3 ";          // max-random-events, as the screen keeps it until saved
  ProgramRun run;
  run.WriteFile("TC.Cfg", ConfigFile("lord", "mod", values));
  run.WriteFile("tcbank.cfg", "1000\r\n1O\r\n10\r\n5\r\n10\r\n10\r\n");
  run.WriteFile("mod/TC.EXE", "");
  run.WriteFile("lord/3rdparty.dat", "");
  const CommandResult check = RunIn(run, CommandId::Check);
  EXPECT_NE(check.Out.find("\nWARNING: TC.Cfg: horse-cost=1O000 (set takes a whole number from -99999999 to "
                           "999999999), inn-cost=99999999999 (set takes a whole number from -99999999 to 999999999), "
                           "remove-fairy-shop=MAYBE (set takes YES or NO (Y or N, in either case)): set them with "
                           "igmsetup set NAME=VALUE or on the screen\n"),
            std::string::npos)
      << check.Out;
  EXPECT_NE(check.Out.find("\nWARNING: tcbank.cfg: max-bank-gems is 0:"), std::string::npos) << check.Out;
  EXPECT_NE(check.Out.find("\nWARNING: fairy-cost -5 is a negative price: the player is paid for it\n"),
            std::string::npos)
      << check.Out;
  EXPECT_NE(check.Out.find("\nWARNING: fairy-refund 10 is not below fairy-cost -5: buying and selling again makes "
                           "money; keep every refund below its price\n"),
            std::string::npos)
      << check.Out;
  EXPECT_NE(check.Out.find("\nWARNING: child-refund 10 is not below child-cost 10:"), std::string::npos) << check.Out;
  EXPECT_EQ(check.Out.find("horse-refund 20 is not below"), std::string::npos) << "horse-cost is no number";
  EXPECT_EQ(check.Out.find("max-random-events"), std::string::npos) << check.Out;
}

TEST(CheckCommand, DosNames) {
  const struct {
    std::string Value;
    std::string Part, Suggestion;  // empty: a DOS name
  } cases[] = {
      {"C:\\DOORS\\TC\\", "", ""},
      {"c:/doors/tc", "", ""},
      {"D:TC", "", ""},
      {"..\\LORD\\.", "", ""},
      {"C:\\ABCDEFGH.IJK\\", "", ""},
      {"C:\\!#$%&'()\\-@^_`{}~\\\x82\xE9", "", ""},
      {"/srv/bbs/Long Linux Name/", "", ""},  // a Linux path has its own finding
      {"C:\\ABCDEFGHI", "ABCDEFGHI", "ABCDEFGH"},
      {"C:\\TC.DATA", "TC.DATA", "TCDATA"},
      {"C:\\A.B.C", "A.B.C", "ABC"},
      {"C:\\.TC", ".TC", "TC"},
      {"C:\\TC+1", "TC+1", "TC1"},
      {"C:\\DOORS\\X;Y\\TC", "X;Y", "XY"},
      {"C:\\[]", "[]", "MODULE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Value);
    const std::string problem = DosNameProblem("module-dir", c.Value);
    ASSERT_EQ(!problem.empty(), !c.Part.empty()) << problem;
    if (problem.empty()) continue;
    EXPECT_NE(problem.find("module-dir " + c.Value + ": \"" + c.Part + "\" is no DOS name"), std::string::npos)
        << problem;
    EXPECT_TRUE(
        problem.ends_with("rename the directory to an 8.3 name such as " + c.Suggestion + ", and module-dir with it"))
        << problem;
  }
}

class CheckWithDrives : public ::testing::Test {
 protected:
  void TearDown() override { SetDriveMap(""); }
};

TEST_F(CheckWithDrives, TheMapInUseAndTheDosPathOfALinuxModuleDir) {
  ProgramRun run;
  const std::string dir = run.WorkDir().string();
  run.WriteFile("TC.Cfg", CheckConfig("C:\\LORD", dir + "/doors/tc"));
  run.WriteFile("doors/tc/TC.EXE", "");
  run.WriteFile("Lord/Lognow.txt", "");
  ASSERT_EQ(SetDriveMap("C=" + dir + ";D=/nowhere", "IGMSETUP_DRIVES"), "");
  const std::string out = RunIn(run, CommandId::Check).Out;
  EXPECT_NE(out.find("\nOK: drive map C=" + dir + ";D=/nowhere, from IGMSETUP_DRIVES\nOK: red-dragon-dir C:\\LORD is " +
                     dir + "/Lord/\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("\nWARNING: module-dir " + dir +
                     "/doors/tc is a Linux path: the host game runs in a DOS emulator and starts the entry by its DOS "
                     "path; set module-dir to C:\\DOORS\\TC\\ before install\n"),
            std::string::npos)
      << out;
  run.WriteFile("dosbox.conf", "[autoexec]\nmount c \"" + dir + "\" -t dir\n");
  ASSERT_EQ(SetDriveMap("@" + dir + "/dosbox.conf", "--drives"), "");
  EXPECT_NE(RunIn(run, CommandId::Check)
                .Out.find("\nOK: drive map C=" + dir + ", from --drives, the mount lines of " + dir + "/dosbox.conf\n"),
            std::string::npos);
}

// The owner of Lord's directory stands for the board's user; as root the
// work is done as the owner of each directory.
TEST(CheckCommand, WritableForTheUserTheWorkIsDoneAs) {
  ProgramRun run;
  run.WriteFile("TC.Cfg", CheckConfig("lord", "mod"));
  run.WriteFile("tcbank.cfg", Bank);
  run.WriteFile("mod/TC.EXE", "");
  run.WriteFile("lord/3rdparty.dat", "");
  run.WriteFile("lord/Lognow.txt", "");
  const std::string dir = run.WorkDir().string();
  std::string user = Me(), files;
  CommandResult result;
  ASSERT_EQ(chmod((dir + "/lord").c_str(), 0555), 0);
  if (geteuid() == 0) {
    // Started with sudo in the board user's module directory; Lord's files,
    // unpacked with sudo, are root's.
    ASSERT_EQ(chmod(run.WorkDir().parent_path().c_str(), 0755), 0);
    ASSERT_EQ(chown(dir.c_str(), 1234, 1235), 0);
    ASSERT_EQ(chown((dir + "/lord").c_str(), 1234, 1235), 0);
    user = UserName(1234);
    files = "ERROR: " + dir + "/lord/3rdparty.dat cannot be read and written by " + user + "\nERROR: " + dir +
            "/lord/Lognow.txt cannot be read and written by " + user + "\n";
    result = RunStartedByRoot(dir, [&] { return RunIn(run, CommandId::Check); });
  } else {
    ASSERT_EQ(chmod((dir + "/tcbank.cfg").c_str(), 0444), 0);
    result = RunIn(run, CommandId::Check);
  }
  chmod((dir + "/lord").c_str(), 0755);
  EXPECT_NE(result.Out.find("\nERROR: Lord's directory " + dir + "/lord/ is not writable by " + user +
                            ": its files cannot be replaced\n" + files),
            std::string::npos)
      << result.Out;
  if (geteuid() != 0) {
    EXPECT_NE(result.Out.find("\nERROR: " + dir + "/tcbank.cfg cannot be read and written by " + user + "\n"),
              std::string::npos)
        << result.Out;
  }
  EXPECT_EQ(result.ExitCode, CheckFailedExitCode);
}

// Root may write any file by its mode bits, but not on a read-only mount:
// check asks the system, and says so.
TEST(CheckCommand, ReadOnlyMountIsNotWritable) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting needs root";
  ProgramRun run;
  run.WriteFile("TC.Cfg", ConfigFile("lord", "mod"));
  run.WriteFile("tcbank.cfg", Bank);
  run.WriteFile("mod/TC.EXE", "");
  const std::string lord = (run.WorkDir() / "lord").string();
  std::filesystem::create_directories(lord);
  if (mount("tmpfs", lord.c_str(), "tmpfs", 0, "mode=0755") != 0) GTEST_SKIP() << "no tmpfs mount here";
  run.WriteFile("lord/3rdparty.dat", "");
  run.WriteFile("lord/Lognow.txt", "");
  const bool readOnly = mount(nullptr, lord.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  const CommandResult result = RunIn(run, CommandId::Check);
  umount2(lord.c_str(), MNT_DETACH);
  ASSERT_TRUE(readOnly);
  EXPECT_NE(result.Out.find("\nERROR: Lord's directory " + lord + "/ is not writable by " + Me() +
                            ": its files cannot be replaced\nERROR: " + lord +
                            "/3rdparty.dat cannot be read and written by " + Me() + "\n"),
            std::string::npos)
      << result.Out;
  EXPECT_EQ(result.ExitCode, CheckFailedExitCode);
}

// Files of another owner than Lord's directory, each with the chown that
// mends it.
TEST(CheckCommand, OwnersUnlikeLordsWithTheChown) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give files away";
  ProgramRun run;
  run.WriteFile("TC.Cfg", CheckConfig("lord", "mod"));
  run.WriteFile("mod/TC.EXE", "");
  run.WriteFile("lord/3rdparty.dat", "");
  run.WriteFile("lord/Lognow.txt", "");
  const std::string dir = run.WorkDir().string();
  ASSERT_EQ(chown((dir + "/lord").c_str(), 1234, 1235), 0);
  ASSERT_EQ(chown((dir + "/lord/Lognow.txt").c_str(), 1234, 1235), 0);
  const std::string out = RunIn(run, CommandId::Check).Out;
  const std::string board = OwnerName(1234, 1235), root = OwnerName(0, 0);
  EXPECT_NE(out.find("\nWARNING: " + dir + "/lord/3rdparty.dat belongs to " + root + ", Lord's directory to " + board +
                     ": chown " + board + " " + dir + "/lord/3rdparty.dat\nWARNING: " + dir + "/ belongs to " + root +
                     ", Lord's directory to " + board + ": chown -R " + board + " " + dir + "/\nWARNING: " + dir +
                     "/TC.Cfg belongs to " + root + ", Lord's directory to " + board + ": chown " + board + " " + dir +
                     "/TC.Cfg\n"),
            std::string::npos)
      << out;
}

// The game's user named: the files that differ from it, with the chown
// that gives them to it, Lord's directory too. (Root works only in its own
// directories, so the board here is root's and the game's user another.)
TEST(CheckCommand, OwnersAgainstTheGamesUser) {
  if (geteuid() != 0) GTEST_SKIP() << "the board is root's";
  const passwd* nobody = getpwnam("nobody");
  if (nobody == nullptr) GTEST_SKIP() << "no user nobody";
  ProgramRun run;
  run.WriteFile("TC.Cfg", CheckConfig("lord", "mod"));
  run.WriteFile("mod/TC.EXE", "");
  run.WriteFile("lord/3rdparty.dat", "");
  const std::string dir = run.WorkDir().string();
  auto check = [&](const std::string& gameUser) {
    const auto before = std::filesystem::current_path();
    std::filesystem::current_path(run.WorkDir());
    const CommandResult result =
        RunCommand(CommandId::Check, {}, (run.ProgramDir() / "igmsetup").string(), nullptr, {.GameUser = gameUser});
    std::filesystem::current_path(before);
    return result.Out;
  };
  const std::string board = OwnerName(nobody->pw_uid, nobody->pw_gid), root = OwnerName(0, 0);
  const std::string named = check("nobody");
  auto directoryWarning = [&](const std::string& path) {
    return "\nWARNING: " + path + " belongs to " + root + ", the game's user to " + board + ": chown -R " + board +
           " " + path + "\n";
  };
  for (const std::string& path : {dir + "/lord/", dir + "/"})
    EXPECT_NE(named.find(directoryWarning(path)), std::string::npos) << named;
  EXPECT_NE(named.find("\nWARNING: " + dir + "/lord/3rdparty.dat belongs to " + root + ", the game's user to " + board +
                       ": chown " + board + " " + dir + "/lord/3rdparty.dat\n"),
            std::string::npos)
      << named;
  // By default the owner of Lord's directory.
  EXPECT_NE(check("").find("\nOK: the files belong to " + root + ", as Lord's directory does\n"), std::string::npos);
  EXPECT_NE(check("no-such-user-here").find("\nERROR: --game-user=no-such-user-here: no such user\n"),
            std::string::npos);
}

TEST(CheckCommand, ShellWords) {
  EXPECT_EQ(ShellWord("/srv/bbs/doors/tc/TC.Cfg"), "/srv/bbs/doors/tc/TC.Cfg");
  EXPECT_EQ(ShellWord("/srv/my bbs/"), "'/srv/my bbs/'");
  EXPECT_EQ(ShellWord("/srv/it's"), "'/srv/it'\\''s'");
  EXPECT_EQ(ShellWord(""), "''");
}

}  // namespace
