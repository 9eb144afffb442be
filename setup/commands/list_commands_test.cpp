// install and uninstall without the screen: the same file work as the I and
// U commands, their messages as plain lines on the two streams.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "commands/command_test_helpers.h"
#include "commands/commands.h"
#include "dos/file_ops.h"
#include "dos/root_owned_path.h"
#include "testing/dist_dir.h"

namespace {

using namespace command_test_helpers;

std::string UserNameOf(uid_t uid) { return UserName(uid); }
// As sudo -u takes a user: by name, or by number where there is none.
std::string SudoUserOf(uid_t uid) {
  return getpwuid(uid) != nullptr ? UserName(uid) : "'#" + std::to_string(uid) + "'";
}

struct ListCase {
  const char* Name;
  CommandId Command;
  std::map<std::string, std::string> Before;
  std::string Out, Err;
  int ExitCode;
  std::map<std::string, Bytes> After;
};

const std::string ExaminingLine = "Examining 3RDPARTY.DAT file....\n";

TEST(ListCommands, FixtureDirectories) {
  const std::string other = "OTHER.EXE\r\n`4Other\r\n";
  const ListCase cases[] = {
      {"install into a missing list",
       CommandId::Install,
       {{"mod/TC.EXE", ""}, {"lord/Lognow.txt", "Old\r\n"}},
       "Examining 3RDPARTY.DAT file....File not found.  Creating it.\n"
       "Tamberlyncitadel has been successfully installed.\n",
       "",
       0,
       {{"lord/3rdparty.dat", Entry}, {"lord/Lognow.txt", "Old\r\n" + News}, {"lord/3rdparty.tmp", Absent}}},
      {"already installed is no failure",
       CommandId::Install,
       {{"mod/TC.EXE", ""}, {"lord/3rdparty.dat", other + Entry}, {"lord/Lognow.txt", "Old\r\n"}},
       ExaminingLine + "Tamberlyncitadel has already been installed.  Please use the Uninstall\n"
                       "feature before using this option.\n",
       "",
       0,
       {{"lord/3rdparty.dat", other + Entry}, {"lord/Lognow.txt", "Old\r\n"}}},
      {"the module's directory missing",
       CommandId::Install,
       {{"lord/3rdparty.dat", other}, {"lord/Lognow.txt", "Old\r\n"}},
       "",
       "igmsetup: module-dir mod\\ is not a directory (<dir>/mod/)\nigmsetup: nothing changed\n",
       MissingFileExitCode,
       {{"lord/3rdparty.dat", other}, {"lord/Lognow.txt", "Old\r\n"}}},
      {"the module's program missing",
       CommandId::Install,
       {{"mod/README", ""}, {"lord/Lognow.txt", "Old\r\n"}},
       "",
       "igmsetup: TC.EXE is not in the module directory <dir>/mod/: it is no part of this kit but of the module's "
       "DOS distribution; put it there\nigmsetup: nothing changed\n",
       MissingFileExitCode,
       {{"lord/3rdparty.dat", Absent}, {"lord/Lognow.txt", "Old\r\n"}}},
      {"a list that is a directory: the run-time error",
       CommandId::Install,
       {{"mod/TC.EXE", ""}, {"lord/3rdparty.dat/x", ""}},
       "",
       "Runtime error 005 at InstallModule.\n<dir>/lord/3rdparty.dat: Is a directory\n",
       5,
       {{"lord/3rdparty.dat/x", ""}}},
      {"uninstall removes the entry",
       CommandId::Uninstall,
       {{"lord/3rdparty.dat", Entry + other}},
       ExaminingLine + "Tamberlyncitadel has been successfully removed.\n",
       "",
       0,
       {{"lord/3rdparty.dat", other}, {"lord/3rdparty.tmp", Absent}}},
      {"not yet installed is no failure",
       CommandId::Uninstall,
       {{"lord/3rdparty.dat", other}},
       ExaminingLine + "Tamberlyncitadel has not yet been installed.\n",
       "",
       0,
       {{"lord/3rdparty.dat", other}}},
      {"uninstall without Lord's list",
       CommandId::Uninstall,
       {{"lord/Lognow.txt", ""}},
       ExaminingLine,
       "lord\\3RDPARTY.DAT not found.\n",
       MissingFileExitCode,
       {{"lord/3rdparty.dat", Absent}}},
      {"uninstall that finds the module under another directory changes nothing",
       CommandId::Uninstall,
       {{"lord/3rdparty.dat", other + "C:\\OLD\\TC.EXE *\r\n`0Tamberlyncitadel!\r\n"}},
       "",
       "igmsetup: 3RDPARTY.DAT holds the module as \"C:\\OLD\\TC.EXE *\", not as \"mod\\TC.EXE *\": nothing "
       "removed\nigmsetup: set module-dir to the directory it was installed from, then uninstall\n",
       InstalledElsewhereExitCode,
       {{"lord/3rdparty.dat", other + "C:\\OLD\\TC.EXE *\r\n`0Tamberlyncitadel!\r\n"}, {"lord/3rdparty.tmp", Absent}}},
      {"uninstall of this directory's entry leaves another directory's",
       CommandId::Uninstall,
       {{"lord/3rdparty.dat", "C:\\OLD\\TC.EXE *\r\n`0Tamberlyncitadel!\r\n" + Entry}},
       ExaminingLine + "Tamberlyncitadel has been successfully removed.\n",
       "",
       0,
       {{"lord/3rdparty.dat", "C:\\OLD\\TC.EXE *\r\n`0Tamberlyncitadel!\r\n"}}},
      {"a FIFO as the list: the run-time error names it",
       CommandId::Install,
       {{"mod/TC.EXE", ""}, {"lord/Lognow.txt", ""}},
       "",
       "Runtime error 005 at InstallModule.\n<dir>/lord/3RDPARTY.DAT: Is a FIFO, not a regular file\n",
       5,
       {{"lord/Lognow.txt", ""}}},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ProgramRun run;
    run.WriteFile("TC.Cfg", ConfigFile("lord", "mod"));
    for (const auto& [path, bytes] : c.Before) run.WriteFile(path, bytes);
    if (std::string_view(c.Name).starts_with("a FIFO")) {
      ASSERT_EQ(mkfifo((run.WorkDir() / "lord/3RDPARTY.DAT").c_str(), 0600), 0);
    }
    const CommandResult result = RunIn(run, c.Command);
    EXPECT_EQ(result.Out, c.Out);
    EXPECT_EQ(result.Err, Substituted(c.Err, run.WorkDir().string()));
    EXPECT_EQ(result.ExitCode, c.ExitCode);
    for (const auto& [path, bytes] : c.After) EXPECT_EQ(ReadIfPresent(run, path), bytes) << path;
  }
}

// A script may start the program from anywhere: every command acts on the
// module's files, and makes nothing where it was started.
TEST(ListCommands, FromAnotherDirectoryTheModulesFiles) {
  ProgramRun run;
  run.WriteFile("TC.Cfg", ConfigFile("lord", "mod"));
  run.WriteFile("mod/TC.EXE", "");
  run.WriteFile("lord/3rdparty.dat", "");
  run.WriteFile("lord/Lognow.txt", "");
  const std::filesystem::path module = run.ProgramDir();
  run.StartFrom("elsewhere");
  const std::string entry = "MOD\\TC.EXE *\r\n`0Tamberlyncitadel!\r\n";
  const CommandResult set = RunIn(run, CommandId::Set, {"horse-cost=1", "max-bank-money=7"});
  EXPECT_EQ(set.Out, "horse-cost=1\nmax-bank-money=7\n");
  EXPECT_EQ(run.ReadFile(module / "TC.Cfg"), ConfigFile("LORD", "MOD", {"1"}));
  EXPECT_EQ(run.ReadFile(module / "tcbank.cfg"), "7\r\n\r\n\r\n\r\n\r\n\r\n");
  EXPECT_EQ(RunIn(run, CommandId::Show, {"horse-cost", "max-bank-money"}).Out, "horse-cost=1\nmax-bank-money=7\n");
  const CommandResult install = RunIn(run, CommandId::Install);
  EXPECT_EQ(install.Out, "Examining 3RDPARTY.DAT file....\nTamberlyncitadel has been successfully installed.\n");
  EXPECT_EQ(install.ExitCode, 0);
  EXPECT_EQ(run.ReadFile(module / "lord/3rdparty.dat"), entry);
  const CommandResult uninstall = RunIn(run, CommandId::Uninstall);
  EXPECT_EQ(uninstall.Out, "Examining 3RDPARTY.DAT file....\nTamberlyncitadel has been successfully removed.\n");
  EXPECT_EQ(run.ReadFile(module / "lord/3rdparty.dat"), "");
  EXPECT_TRUE(std::filesystem::is_empty(run.WorkDir())) << "nothing made where the script started";
}

// The kit's TC.Cfg has no directories: the screen's install would make a
// list in the module's own directory, where Lord never looks.
TEST(ListCommands, InstallRefusedWithoutLordsDirectory) {
  const struct {
    const char* Name;
    std::string LordDir;
    std::string Err;
  } cases[] = {
      // Its module-dir is empty too: TC.EXE is looked for beside the program.
      {"the kit as delivered", "",
       "igmsetup: red-dragon-dir is empty: set it to Lord's directory, e.g. igmsetup set 'red-dragon-dir=C:\\LORD'\n"
       "igmsetup: TC.EXE is not in the module directory <dir>/: it is no part of this kit but of the module's DOS "
       "distribution; put it there\n"},
      {"a directory that is not Lord's, or Lord's without its files yet", "mod",
       "igmsetup: mod\\ holds no 3RDPARTY.DAT yet: if it is Lord's directory, run igmsetup install --new-list\n"},
      {"a directory that is not there", "nolord",
       "igmsetup: red-dragon-dir nolord\\ is not a directory (<dir>/nolord/)\n"},
      {"a drive that is not mapped", "Q:\\LORD",
       "igmsetup: red-dragon-dir Q:\\LORD\\ cannot be reached. Drive Q: is not mapped: set IGMSETUP_DRIVES=Q=/path "
       "or --drives=@dosbox.conf\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ProgramRun run;
    if (c.LordDir.empty())
      std::filesystem::copy_file(DistDir() / "TC.Dfl", run.ProgramDir() / "TC.Cfg");
    else
      run.WriteFile("TC.Cfg", ConfigFile(c.LordDir, "mod"));
    run.WriteFile("mod/TC.EXE", "");
    const std::map<std::string, std::string> before = FilesBelow(run, run.WorkDir());
    const CommandResult result = RunIn(run, CommandId::Install);
    EXPECT_EQ(result.Out, "");
    EXPECT_EQ(result.Err, Substituted(c.Err, run.WorkDir().string()) + "igmsetup: nothing changed\n");
    EXPECT_EQ(result.ExitCode, MissingFileExitCode);
    EXPECT_EQ(FilesBelow(run, run.WorkDir()), before);
    EXPECT_EQ(std::distance(std::filesystem::recursive_directory_iterator(run.WorkDir()), {}), 3) << "nothing made";
  }
}

// A run-time error names the file and the system's reason on its second
// line, where the sysop reads it.
// A look-up that fails is never a missing file: install and uninstall
// stop with the run-time error (uninstall's copy with its own message),
// and install does not refuse Lord's directory as if its list were not
// there. Every run that meets no fault does what it always does.
TEST(ListCommands, FailedLookUpIsNoMissingFile) {
  const std::string list = "OTHER.EXE\r\n`4Other\r\n";
  for (const CommandId command : {CommandId::Install, CommandId::Uninstall}) {
    const bool install = command == CommandId::Install;
    int failures = 0;
    for (int nth = 1; nth <= 15; ++nth) {
      SCOPED_TRACE((install ? "install, look-up " : "uninstall, look-up ") + std::to_string(nth));
      ProgramRun run;
      run.WriteFile("TC.Cfg", ConfigFile("lord", "mod"));
      run.WriteFile("mod/TC.EXE", "");
      run.WriteFile("lord/3rdparty.dat", install ? list : list + Entry);
      InjectFileFault(FileOp::LookUp, nth, EIO);
      const CommandResult result = RunIn(run, command);
      ClearFileFaults();
      if (result.ExitCode == 0) {
        EXPECT_EQ(run.ReadFile("lord/3rdparty.dat"), install ? list + Entry : list);
        continue;
      }
      ++failures;
      EXPECT_TRUE(result.ExitCode == 100 || result.ExitCode == 101 || result.ExitCode == 1) << result.Err;
      EXPECT_EQ(result.Err.find("not found"), std::string::npos) << result.Err;
      EXPECT_EQ(result.Err.find("holds neither"), std::string::npos) << result.Err;
      EXPECT_EQ(run.ReadFile("lord/3rdparty.dat"), install ? list : list + Entry);
    }
    EXPECT_GE(failures, 3);
  }
}

// Lord's directory cannot be listed (a failing disk): the list under
// another case may be there, so install and uninstall stop with the
// read's run-time error, naming the directory and the reason, and make no
// second list beside it; check calls it an ERROR, never not found.
TEST(ListCommands, AFailedListingIsNoMissingList) {
  const std::string list = "OTHER.EXE\r\n`4Other\r\n";
  for (const CommandId command : {CommandId::Install, CommandId::Uninstall, CommandId::Check}) {
    SCOPED_TRACE(static_cast<int>(command));
    ProgramRun run;
    run.WriteFile("TC.Cfg", ConfigFile("lord", "mod"));
    run.WriteFile("mod/TC.EXE", "");
    run.WriteFile("lord/3rdParty.Dat", list + Entry);
    run.WriteFile("lord/LogNow.Txt", "");
    run.WriteFile("tcbank.cfg", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n");
    const auto before = FilesBelow(run, run.WorkDir());
    const std::string lord = run.WorkDir().string() + "/lord";
    InjectFileFault(FileOp::List, 1, EIO, 1000);
    const CommandResult result = RunIn(run, command);
    ClearFileFaults();
    EXPECT_EQ(result.Err.find("not found"), std::string::npos) << result.Err;
    EXPECT_EQ(result.Out.find("not found"), std::string::npos) << result.Out;
    if (command == CommandId::Check) {
      EXPECT_NE(result.Out.find("ERROR: 3RDPARTY.DAT in Lord's directory cannot be looked up (DOS error 100): " + lord +
                                "/: Input/output error\n"),
                std::string::npos)
          << result.Out;
      EXPECT_EQ(result.ExitCode, CheckFailedExitCode);
    } else {
      EXPECT_NE(result.Err.find("Runtime error 100 at "), std::string::npos) << result.Err;
      EXPECT_NE(result.Err.find(lord + "/: Input/output error\n"), std::string::npos) << result.Err;
      EXPECT_EQ(result.ExitCode, 100);
    }
    EXPECT_EQ(FilesBelow(run, run.WorkDir()), before) << "a file made or changed";
  }
}

TEST(ListCommands, RunTimeErrorNamesTheFileAndTheReason) {
  ProgramRun run;
  run.WriteFile("TC.Cfg", ConfigFile("lord", "mod"));
  run.WriteFile("mod/TC.EXE", "");
  run.WriteFile("lord/3RDPARTY.DAT", "");
  const std::string dir = run.WorkDir().string();
  InjectFileFault(FileOp::Open, 2, EACCES);  // TC.Cfg is opened first
  const CommandResult denied = RunIn(run, CommandId::Install);
  ClearFileFaults();
  EXPECT_EQ(denied.Err, "Runtime error 005 at InstallModule.\n" + dir + "/lord/3RDPARTY.DAT: Permission denied\n");
  EXPECT_EQ(denied.ExitCode, 5);
  // Root stays root only in directories of root's alone; the refusal names
  // the directory as TC.Cfg gives it, and the user to run as.
  const std::string lord = dir + "/lord";
  if (geteuid() == 0) {
    ASSERT_EQ(chmod(run.WorkDir().parent_path().c_str(), 0755), 0);
    ASSERT_EQ(chown(lord.c_str(), 1234, 1235), 0);
    const CommandResult refused = RunIn(run, CommandId::Install);
    EXPECT_EQ(refused.Err, "lord\\ belongs to " + UserNameOf(1234) + ": run igmsetup as " + UserNameOf(1234) +
                               ", e.g. sudo -u " + SudoUserOf(1234) +
                               " ./igmsetup\nRuntime error 005 at InstallModule.\n" + lord + ": Permission denied\n");
    EXPECT_EQ(refused.ExitCode, 5);
    return;
  }
  ASSERT_EQ(chmod(lord.c_str(), 0555), 0);
  const CommandResult unwritable = RunIn(run, CommandId::Install);
  ASSERT_EQ(chmod(lord.c_str(), 0755), 0);
  EXPECT_EQ(unwritable.Err, "Runtime error 005 at InstallModule.\n" + dir + "/lord/igmsetup.lck: Permission denied\n");
  EXPECT_EQ(unwritable.ExitCode, 5);
}

TEST(ListCommands, FatalErrorsGoToStandardErrorWithExitCode1) {
  const struct {
    FileOp Op;
    int Nth;  // TC.Cfg is opened first, then the list to look for an entry elsewhere
    std::string Message;
  } faults[] = {{FileOp::Open, 3, "Error deleting 3RDPARTY.DAT.\n"}, {FileOp::Rename, 1, "Error in configuration.\n"}};
  for (const auto& fault : faults) {
    SCOPED_TRACE(fault.Message);
    ProgramRun run;
    run.WriteFile("TC.Cfg", ConfigFile("lord", "mod"));
    run.WriteFile("lord/3rdparty.dat", Entry);
    InjectFileFault(fault.Op, fault.Nth, EIO);
    const CommandResult result = RunIn(run, CommandId::Uninstall);
    ClearFileFaults();
    EXPECT_EQ(result.Out, ExaminingLine);
    EXPECT_EQ(result.Err, fault.Message);
    EXPECT_EQ(result.ExitCode, 1);
  }
}

}  // namespace
