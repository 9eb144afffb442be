// show and set: the settings by name, read where start-up reads them and
// saved where and as the screens save them; set is all or nothing.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <thread>

#include "commands/command_line.h"
#include "commands/command_test_helpers.h"
#include "commands/commands.h"
#include "commands/settings.h"
#include "dos/directory_lock.h"
#include "dos/file_ops.h"

namespace {

using namespace command_test_helpers;

const std::vector<std::string> Values = {"1",  "2",  "3",  "4",  "5",  "6",  "7",      "8",  "9",  "10",
                                         "11", "12", "13", "14", "15", "16", " 1000 ", "18", "NO", "20"};
const std::string Bank = "100\r\n2\r\n3\r\n4\r\n5\r\n6\r\n";

void WriteFixture(const ProgramRun& run) {
  run.WriteFile("TC.Cfg", ConfigFile("c:\\lord", "D:\\TC\\", Values));
  run.WriteFile("tcbank.cfg", Bank);
}

TEST(ShowCommand, EverySettingInFileOrderAsStored) {
  ProgramRun run;
  WriteFixture(run);
  const CommandResult all = RunIn(run, CommandId::Show);
  EXPECT_EQ(all.Out,
            "red-dragon-dir=c:\\lord\nmodule-dir=D:\\TC\\\nhorse-cost=1\nhorse-refund=2\nfairy-cost=3\n"
            "fairy-refund=4\nrename-weapon-cost=5\nrename-armour-cost=6\nchange-alias-cost=7\nchild-cost=8\n"
            "child-refund=9\ntraining-hit-points=10\ntraining-charm=11\ntraining-defense=12\n"
            "training-strength=13\ngenie-charm=14\ngenie-defense=15\ngenie-strength=16\ninn-cost= 1000 \n"
            "cavern-fights-per-day=18\nremove-fairy-shop=NO\nmax-random-events=20\nmax-bank-money=100\n"
            "max-bank-gems=2\nmax-bank-forest-fights=3\nmax-bank-player-fights=4\nmax-shop-fairies=5\n"
            "max-stable-horses=6\n");
  EXPECT_EQ(all.Err, "");
  EXPECT_EQ(all.ExitCode, 0);
  // Named ones keep the files' order.
  EXPECT_EQ(RunIn(run, CommandId::Show, {"max-bank-money", "horse-cost"}).Out, "horse-cost=1\nmax-bank-money=100\n");
}

// Both files beside the program, wherever it is started; nothing is created.
TEST(ShowCommand, ReadsBothFilesAndCreatesNothing) {
  ProgramRun run;
  WriteFixture(run);
  run.StartFrom("elsewhere");
  const CommandResult result = RunIn(run, CommandId::Show, {"horse-cost", "max-bank-money"});
  EXPECT_EQ(result.Out, "horse-cost=1\nmax-bank-money=100\n");
  EXPECT_TRUE(std::filesystem::is_empty(run.WorkDir()));
}

TEST(ShowCommand, WithoutTcCfgNothingIsShownOrMade) {
  for (const CommandId command : {CommandId::Show, CommandId::Set}) {
    ProgramRun run;
    run.WriteFile("tcbank.cfg", Bank);
    const std::vector<std::string> arguments =
        command == CommandId::Set ? std::vector<std::string>{"horse-cost=5"} : std::vector<std::string>{};
    const CommandResult result = RunIn(run, command, arguments);
    EXPECT_EQ(result.Out, "");
    EXPECT_EQ(result.Err,
              "igmsetup: TC.Cfg not found in " + run.ProgramDir().string() + "/: put the kit's TC.Cfg there first\n");
    EXPECT_EQ(result.ExitCode, MissingFileExitCode);
    EXPECT_EQ(FilesBelow(run, run.WorkDir()), (std::map<std::string, std::string>{{"tcbank.cfg", Bank}}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(run.WorkDir()), {}), 1);
  }
}

TEST(ShowCommand, UnknownNamePrintsNothingAndExits64) {
  ProgramRun run;
  WriteFixture(run);
  const CommandResult result = RunIn(run, CommandId::Show, {"horse-cost", "horse-price"});
  EXPECT_EQ(result.Out, "");
  EXPECT_EQ(result.Err, "igmsetup: unknown setting 'horse-price'; try 'igmsetup --help'\n");
  EXPECT_EQ(result.ExitCode, UsageExitCode);
}

TEST(ShowCommand, UnreadableTcCfgIsTheRunTimeError) {
  ProgramRun run;
  run.WriteFile("TC.Cfg/x", "");
  const CommandResult result = RunIn(run, CommandId::Show);
  EXPECT_EQ(result.Out, "");
  EXPECT_EQ(result.Err,
            "Runtime error 005 at LoadModuleConfig.\n" + run.WorkDir().string() + "/TC.Cfg: Is a directory\n");
  EXPECT_EQ(result.ExitCode, 5);
}

// TC.Cfg as the screen's save leaves it: every line trimmed, directories in
// upper case, changed lines as given.
std::string SavedConfig(const std::string& lordDir, const std::string& moduleDir,
                        const std::map<int, std::string>& changed = {}) {
  std::vector<std::string> values = Values;
  values[16] = "1000";
  for (const auto& [line, value] : changed) values[line - 3] = value;
  return ConfigFile(lordDir, moduleDir, values);
}

TEST(SetCommand, ValidValuesAreStoredAsTheScreenStoresThem) {
  const std::string savedBank = Bank;
  const struct {
    std::string Pair;
    std::string Out;  // the setting as stored
    Bytes Config, BankFile;
  } cases[] = {
      {"red-dragon-dir=c:\\games\\lord", "red-dragon-dir=C:\\GAMES\\LORD\\",
       SavedConfig("C:\\GAMES\\LORD\\", "D:\\TC\\"), Bank},
      // A Linux path keeps its case, which is part of its name.
      {"red-dragon-dir=/srv/lord/", "red-dragon-dir=/srv/lord/", SavedConfig("/srv/lord/", "D:\\TC\\"), Bank},
      {"red-dragon-dir=/srv/Lord", "red-dragon-dir=/srv/Lord/", SavedConfig("/srv/Lord/", "D:\\TC\\"), Bank},
      {"module-dir=" + std::string(39, 'a') + "\\", "module-dir=" + std::string(39, 'A') + "\\",
       SavedConfig("C:\\LORD", std::string(39, 'A') + "\\"), Bank},
      {"module-dir=" + std::string(40, 'a'), "module-dir=" + std::string(40, 'A') + "\\",
       SavedConfig("C:\\LORD", std::string(40, 'A') + "\\"), Bank},
      {"module-dir=", "module-dir=", SavedConfig("C:\\LORD", ""), Bank},
      {"module-dir=\x82t\xE9", "module-dir=\x82T\xE9\\", SavedConfig("C:\\LORD", "\x82T\xE9\\"), Bank},
      {"horse-cost=0", "horse-cost=0", SavedConfig("C:\\LORD", "D:\\TC\\", {{3, "0"}}), Bank},
      {"horse-cost=999999999", "horse-cost=999999999", SavedConfig("C:\\LORD", "D:\\TC\\", {{3, "999999999"}}), Bank},
      {"horse-cost=-99999999", "horse-cost=-99999999", SavedConfig("C:\\LORD", "D:\\TC\\", {{3, "-99999999"}}), Bank},
      {"genie-charm=99", "genie-charm=99", SavedConfig("C:\\LORD", "D:\\TC\\", {{16, "99"}}), Bank},
      {"max-random-events=11", "max-random-events=11", SavedConfig("C:\\LORD", "D:\\TC\\", {{22, "11"}}), Bank},
      {"remove-fairy-shop=y", "remove-fairy-shop=YES", SavedConfig("C:\\LORD", "D:\\TC\\", {{21, "YES"}}), Bank},
      {"remove-fairy-shop=No", "remove-fairy-shop=NO", SavedConfig("C:\\LORD", "D:\\TC\\"), Bank},
      {"max-bank-money=123456789", "max-bank-money=123456789", ConfigFile("c:\\lord", "D:\\TC\\", Values),
       "123456789\r\n2\r\n3\r\n4\r\n5\r\n6\r\n"},
      {"max-stable-horses=-9", "max-stable-horses=-9", ConfigFile("c:\\lord", "D:\\TC\\", Values),
       "100\r\n2\r\n3\r\n4\r\n5\r\n-9\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Pair);
    ProgramRun run;
    WriteFixture(run);
    const CommandResult result = RunIn(run, CommandId::Set, {c.Pair});
    EXPECT_EQ(result.Out, c.Out + "\n");
    // A directory's value may be one that install refuses: said, and set.
    for (size_t start = 0; start < result.Err.size(); start = result.Err.find('\n', start) + 1)
      EXPECT_EQ(result.Err.compare(start, 19, "igmsetup: warning: "), 0) << result.Err;
    EXPECT_EQ(result.ExitCode, 0);
    EXPECT_EQ(ReadIfPresent(run, "TC.Cfg"), c.Config);
    EXPECT_EQ(ReadIfPresent(run, "tcbank.cfg"), c.BankFile);
  }
}

TEST(SetCommand, RefusedValuesNameTheSettingAndChangeNoFile) {
  const std::string dir40 = "a directory of at most 40 characters";
  const std::string number9 = "a whole number from -99999999 to 999999999";
  const std::string number2 = "a whole number from -9 to 99";
  const std::string number3 = "a whole number from -99 to 999";
  const std::string yesNo = "YES or NO (Y or N, in either case)";
  const struct {
    std::string Pair;
    std::string Takes;  // the reason, after "it takes" where it names no control character
  } cases[] = {
      {"red-dragon-dir=" + std::string(41, 'a'), dir40},  // the screen would cut it
      // No control characters on the screen.
      {"module-dir=C:\\TC\tX", "it holds the control character \\x09"},
      {"module-dir=C:\\\x7F", "it holds the control character \\x7f"},
      {"horse-cost=1000000000", number9},
      {"horse-cost=abc", number9},  // the screen would show 0
      {"horse-cost=", number9},
      {"horse-cost=1,000", number9},
      {"horse-cost= 5", number9},
      {"horse-cost=+5", number9},
      {"horse-cost=-", number9},
      {"horse-cost=5.0", number9},
      {"horse-cost=$FF", number9},
      {"training-charm=100", number2},
      {"training-charm=-10", number2},
      {"max-bank-gems=1000", number3},
      {"remove-fairy-shop=maybe", yesNo},
      {"remove-fairy-shop=", yesNo},
      {"remove-fairy-shop=1", yesNo},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Pair);
    ProgramRun run;
    WriteFixture(run);
    // A valid pair beside the refused one is not applied either.
    const CommandResult result = RunIn(run, CommandId::Set, {"max-bank-money=5", c.Pair, "inn-cost=7"});
    const size_t equals = c.Pair.find('=');
    const std::string reason = c.Takes.starts_with("it holds") ? c.Takes : "it takes " + c.Takes;
    EXPECT_EQ(result.Err, "igmsetup: " + c.Pair.substr(0, equals) + " refused '" + c.Pair.substr(equals + 1) +
                              "': " + reason + "\nigmsetup: nothing changed\n");
    EXPECT_EQ(result.Out, "");
    EXPECT_EQ(result.ExitCode, UsageExitCode);
    EXPECT_EQ(ReadIfPresent(run, "TC.Cfg"), ConfigFile("c:\\lord", "D:\\TC\\", Values));
    EXPECT_EQ(ReadIfPresent(run, "tcbank.cfg"), Bank);
  }
}

// A directory that install would refuse is set, with the finding that
// check and install give as a warning.
TEST(SetCommand, DirectoryThatInstallRefusesIsSetWithAWarning) {
  ProgramRun run;
  WriteFixture(run);
  run.WriteFile("lord/Lognow.txt", "");
  run.WriteFile("DOORS/TAMBERLYNCITADEL/TC.EXE", "");
  const CommandResult result =
      RunIn(run, CommandId::Set, {"red-dragon-dir=lord", "module-dir=DOORS\\TamberlynCitadel", "horse-cost=3"});
  EXPECT_EQ(result.ExitCode, 0);
  EXPECT_EQ(result.Out, "red-dragon-dir=LORD\\\nmodule-dir=DOORS\\TAMBERLYNCITADEL\\\nhorse-cost=3\n");
  EXPECT_EQ(result.Err,
            "igmsetup: warning: module-dir DOORS\\TAMBERLYNCITADEL\\: \"TAMBERLYNCITADEL\" is no DOS name (at most 8 "
            "characters, a dot and 3, without spaces or \"*+,./:;<=>?[\\]|): rename the directory to an 8.3 name such "
            "as TAMBERLY, and module-dir with it\n");
  EXPECT_EQ(RunIn(run, CommandId::Install).ExitCode, BadValueExitCode);
}

TEST(SetCommand, BadPairsAreUsageErrors) {
  ProgramRun run;
  WriteFixture(run);
  const CommandResult result = RunIn(run, CommandId::Set, {"horse-cost", "horse-price=5", "inn-cost=7"});
  EXPECT_EQ(result.Err,
            "igmsetup: 'horse-cost' is not NAME=VALUE; try 'igmsetup --help'\n"
            "igmsetup: unknown setting 'horse-price'; try 'igmsetup --help'\n"
            "igmsetup: nothing changed\n");
  EXPECT_EQ(result.ExitCode, UsageExitCode);
  EXPECT_EQ(ReadIfPresent(run, "TC.Cfg"), ConfigFile("c:\\lord", "D:\\TC\\", Values));
}

// Writes beside the program wherever it is started, and only the files it
// changes.
TEST(SetCommand, WritesOnlyTheFilesItChanges) {
  ProgramRun run;
  run.WriteFile("TC.Cfg", ConfigFile("c:\\lord", "D:\\TC\\", Values));
  run.StartFrom("elsewhere");
  const CommandResult result = RunIn(run, CommandId::Set, {"horse-cost=5", "horse-cost=6", "fairy-cost=8"});
  EXPECT_EQ(result.Out, "horse-cost=6\nfairy-cost=8\n");
  EXPECT_EQ(run.ReadFile(run.ProgramDir() / "TC.Cfg"), SavedConfig("C:\\LORD", "D:\\TC\\", {{3, "6"}, {5, "8"}}));
  EXPECT_FALSE(std::filesystem::exists(run.ProgramDir() / "tcbank.cfg"));
  EXPECT_EQ(RunIn(run, CommandId::Set, {"max-bank-gems=7"}).ExitCode, 0);
  EXPECT_EQ(run.ReadFile(run.ProgramDir() / "tcbank.cfg"), "\r\n7\r\n\r\n\r\n\r\n\r\n");
  EXPECT_TRUE(std::filesystem::is_empty(run.WorkDir()));
}

// A look-up that fails (a failing disk, a share gone away) is never a
// missing file: whichever look-up it is, set stops with the run-time error
// and no file changes.
TEST(SetCommand, FailedLookUpChangesNoFile) {
  int failures = 0;
  for (int nth = 1; nth <= 20; ++nth) {
    SCOPED_TRACE("look-up " + std::to_string(nth));
    ProgramRun run;
    WriteFixture(run);
    const std::map<std::string, std::string> before = FilesBelow(run, run.WorkDir());
    InjectFileFault(FileOp::LookUp, nth, EIO);
    const CommandResult result = RunIn(run, CommandId::Set, {"inn-cost=5", "max-bank-money=6"});
    ClearFileFaults();
    if (result.ExitCode == 0) {  // the fault was not met: the set as without one
      EXPECT_EQ(run.ReadFile("TC.Cfg"), SavedConfig("C:\\LORD", "D:\\TC\\", {{19, "5"}}));
      EXPECT_EQ(run.ReadFile("tcbank.cfg"), "6\r\n2\r\n3\r\n4\r\n5\r\n6\r\n");
      break;
    }
    ++failures;
    EXPECT_TRUE(result.ExitCode == 100 || result.ExitCode == 101) << result.ExitCode;
    EXPECT_TRUE(result.Err.starts_with("Runtime error " + std::to_string(result.ExitCode) + " at ")) << result.Err;
    EXPECT_TRUE(result.Err.ends_with("\nigmsetup: nothing changed\n")) << result.Err;
    EXPECT_EQ(result.Out, "");
    EXPECT_EQ(FilesBelow(run, run.WorkDir()), before);
  }
  EXPECT_GE(failures, 6) << "the lock, both reads and both copies look their files up";
}

TEST(ShowCommand, FailedLookUpIsTheRunTimeError) {
  ProgramRun run;
  WriteFixture(run);
  InjectFileFault(FileOp::LookUp, 1, EIO);
  const CommandResult result = RunIn(run, CommandId::Show, {"inn-cost"});
  ClearFileFaults();
  EXPECT_EQ(result.Out, "");
  EXPECT_TRUE(result.Err.starts_with("Runtime error 100 at LoadModuleConfig.\n")) << result.Err;
  EXPECT_EQ(result.ExitCode, 100);
}

// set changes both files or neither: both copies are written and flushed
// before either is renamed, and when tcbank.cfg cannot be replaced
// (immutable, a full disk, a failing flush) TC.Cfg is put back byte for
// byte, or removed again where it was not there before.
TEST(SetCommand, BothFilesOrNeither) {
  const std::string nothing = "igmsetup: nothing changed", onlyTcCfg = "igmsetup: only TC.Cfg was changed";
  struct Case {
    const char* Name;
    FileOp Op;
    int Nth, Err, Count;
    std::string Report, Note;
    bool TcCfgElsewhere = false;  // not yet in the current directory
  };
  const Case cases[] = {
      {"tcbank.cfg's copy meets a full disk", FileOp::Write, 2, ENOSPC, 1, "Runtime error 101 at SaveBankConfig.",
       nothing},
      {"tcbank.cfg's copy cannot be flushed", FileOp::Flush, 2, EIO, 1, "Runtime error 101 at SaveBankConfig.",
       nothing},
      {"the old TC.Cfg cannot be kept aside", FileOp::Flush, 3, EIO, 1, "Runtime error 101 at SaveModuleConfig.",
       nothing},
      {"TC.Cfg cannot be renamed", FileOp::Rename, 1, EACCES, 1, "Runtime error 005 at SaveModuleConfig.", nothing},
      {"tcbank.cfg cannot be renamed: TC.Cfg is put back", FileOp::Rename, 2, EPERM, 1,
       "Runtime error 005 at SaveBankConfig.", nothing},
      {"tcbank.cfg cannot be renamed: the new TC.Cfg is removed", FileOp::Rename, 2, EPERM, 1,
       "Runtime error 005 at SaveBankConfig.", nothing, true},
      {"nor can TC.Cfg be put back", FileOp::Rename, 2, EPERM, 2, "Runtime error 005 at SaveBankConfig.", onlyTcCfg},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ProgramRun run;
    WriteFixture(run);
    if (c.TcCfgElsewhere) {
      run.StartFrom("elsewhere");
      run.WriteFile("tcbank.cfg", Bank);
    }
    const std::map<std::string, std::string> before = FilesBelow(run, run.WorkDir());
    InjectFileFault(c.Op, c.Nth, c.Err, c.Count);
    const CommandResult result = RunIn(run, CommandId::Set, {"inn-cost=1", "max-bank-money=2"});
    ClearFileFaults();
    EXPECT_EQ(result.ExitCode, std::stoi(c.Report.substr(14, 3)));
    EXPECT_TRUE(result.Err.starts_with(c.Report + "\n")) << result.Err;
    EXPECT_TRUE(result.Err.ends_with("\n" + c.Note + "\n")) << result.Err;
    std::map<std::string, std::string> after = before;
    std::map<std::string, std::string> files = FilesBelow(run, run.WorkDir());
    if (c.Note == onlyTcCfg) {
      // The TC.Cfg that changed has its backup.
      after["TC.Cfg"] = SavedConfig("C:\\LORD", "D:\\TC\\", {{19, "1"}});
      after["BACKUP/TC_CFG.1"] = before.at("TC.Cfg");
      after["BACKUP/TC_CFG.0"] = after["TC.Cfg"];
      files.erase("BACKUP/INDEX.TXT");
    }
    EXPECT_EQ(files, after) << "a file changed, or a copy, a backup or the lock is left";
  }
}

// An old TC.Cfg of its 22 lines and then more (a line of 300 characters,
// lines no reader takes, a gigabyte's hole): the copy kept for the way
// back holds only the 22 lines as DOS reads them, and they are what goes
// back when tcbank.cfg cannot be put in place.
TEST(SetCommand, ThePutBackKeepsOnlyTheConfigsLines) {
  ProgramRun run;
  WriteFixture(run);
  std::string lines = run.ReadFile("TC.Cfg");
  const size_t second = lines.find("\r\n") + 2;
  std::string config = lines.substr(0, second) + std::string(300, 'x') + lines.substr(lines.find("\r\n", second));
  run.WriteFile("TC.Cfg", config + "no setting\r\nnor this\r\n");
  ASSERT_EQ(truncate((run.WorkDir() / "TC.Cfg").c_str(), off_t{1} << 30), 0);
  InjectFileFault(FileOp::Rename, 2, EPERM);
  const CommandResult result = RunIn(run, CommandId::Set, {"inn-cost=1", "max-bank-money=2"});
  ClearFileFaults();
  EXPECT_EQ(result.ExitCode, 5) << result.Err;
  std::string kept = config;
  kept.erase(second + 255, 300 - 255);
  EXPECT_EQ(run.ReadFile("TC.Cfg"), kept);
}

// True once the process has the file open, within a deadline.
bool OpenedBy(pid_t pid, const std::filesystem::path& file) {
  for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
       std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(std::chrono::milliseconds(5))) {
    std::error_code error;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error))
      if (std::filesystem::read_symlink(fd.path(), error) == file) return true;
  }
  return false;
}

TEST(SetCommand, WaitsForAnotherRunAndKeepsItsChange) {
  ProgramRun run;
  WriteFixture(run);
  const std::filesystem::path dir = std::filesystem::canonical(run.WorkDir());
  int locked[2];
  ASSERT_EQ(pipe(locked), 0);
  const pid_t tester = getpid();
  const pid_t other = fork();
  if (other == 0) {
    // Another run: holds the lock, and saves its own change once set waits for it.
    DirectoryLock lock;
    if (LockDirectory(lock, dir.string()) != 0 || write(locked[1], "L", 1) != 1) _exit(2);
    if (!OpenedBy(tester, dir / LockFileName)) _exit(3);
    std::vector<std::string> values = Values;
    values[1] = "99";  // horse-refund
    std::ofstream(dir / "TC.Cfg", std::ios::binary) << ConfigFile("c:\\lord", "D:\\TC\\", values);
    UnlockDirectory(lock);
    _exit(0);
  }
  char byte = 0;
  ASSERT_EQ(read(locked[0], &byte, 1), 1);
  const CommandResult result = RunIn(run, CommandId::Set, {"horse-cost=2500"});
  int status = 0;
  waitpid(other, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(result.ExitCode, 0);
  EXPECT_EQ(run.ReadFile("TC.Cfg"), SavedConfig("C:\\LORD", "D:\\TC\\", {{3, "2500"}, {4, "99"}}));
  close(locked[0]);
  close(locked[1]);
}

TEST(Settings, HelpListsEverySettingAndWhatItTakes) {
  const std::string help = ParseCommandLine({"--help"}, SettingsHelp()).Out;
  for (const Setting& setting : AllSettings())
    EXPECT_NE(help.find("\n  " + std::string(setting.Name) + " "), std::string::npos) << setting.Name;
  EXPECT_NE(help.find("\nSettings of show and set in TC.Cfg, line by line:\n  red-dragon-dir         a directory"),
            std::string::npos);
  EXPECT_NE(help.find("\n  horse-cost             a whole number from -99999999 to 999999999\n"), std::string::npos);
  EXPECT_NE(help.find("\nSettings of show and set in tcbank.cfg, line by line:\n  max-bank-money "), std::string::npos);
  size_t start = 0;
  for (size_t end = help.find('\n'); end != std::string::npos; start = end + 1, end = help.find('\n', start))
    EXPECT_LE(end - start, 79u) << help.substr(start, end - start);
}

}  // namespace
