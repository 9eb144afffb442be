// install and uninstall without the screen: the same file work as the I and
// U commands, their messages as plain lines on the two streams.
#include <gtest/gtest.h>

#include <cerrno>

#include "commands/command_test_helpers.h"
#include "commands/commands.h"
#include "dos/file_ops.h"

namespace {

using namespace command_test_helpers;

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
      {"the module's program missing",
       CommandId::Install,
       {{"lord/3rdparty.dat", other}, {"lord/Lognow.txt", "Old\r\n"}},
       ExaminingLine,
       "mod\\TC.EXE not found.\nPlease check your paths carefully and try again.\n",
       MissingFileExitCode,
       {{"lord/3rdparty.dat", other}, {"lord/Lognow.txt", "Old\r\n"}}},
      {"a list that is a directory: the run-time error",
       CommandId::Install,
       {{"mod/TC.EXE", ""}, {"lord/3rdparty.dat/x", ""}},
       ExaminingLine,
       "Runtime error 005 at InstallModule.\n",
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
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ProgramRun run;
    run.WriteFile("TC.Cfg", ConfigFile("lord", "mod"));
    for (const auto& [path, bytes] : c.Before) run.WriteFile(path, bytes);
    const CommandResult result = RunIn(run, c.Command);
    EXPECT_EQ(result.Out, c.Out);
    EXPECT_EQ(result.Err, c.Err);
    EXPECT_EQ(result.ExitCode, c.ExitCode);
    for (const auto& [path, bytes] : c.After) EXPECT_EQ(ReadIfPresent(run, path), bytes) << path;
  }
}

TEST(ListCommands, UninstallStartedWithoutTcCfgHereRemovesNothing) {
  ProgramRun run;
  run.WriteFile("TC.Cfg", ConfigFile("../prog/lord", "mod"));
  run.WriteFile("lord/3rdparty.dat", Entry);
  run.StartFrom("elsewhere");
  const CommandResult result = RunIn(run, CommandId::Uninstall);
  EXPECT_EQ(result.Out, "Tamberlyncitadel has not yet been installed.\n");
  EXPECT_EQ(result.ExitCode, 0);
  EXPECT_EQ(run.ReadFile(run.ProgramDir() / "lord/3rdparty.dat"), Entry);
}

TEST(ListCommands, FatalErrorsGoToStandardErrorWithExitCode1) {
  const struct {
    FileOp Op;
    int Nth;  // TC.Cfg is opened first
    std::string Message;
  } faults[] = {{FileOp::Open, 2, "Error deleting 3RDPARTY.DAT.\n"}, {FileOp::Rename, 1, "Error in configuration.\n"}};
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
