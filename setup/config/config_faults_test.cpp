// Failing file operations around the two configuration files: each ends
// with the run-time error report and its number, the exit steps still run,
// and no file that was there before is changed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <set>

#include "dos/file_ops.h"
#include "frame/frame_state.h"
#include "screen/program.h"
#include "testing/run_program.h"
#include "testing/screen_checks.h"

namespace {

std::set<std::string> FilesIn(const std::filesystem::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

void ExpectRunTimeError(const ProgramRun& run, int code, const std::string& report) {
  EXPECT_EQ(run.ExitCode, code);
  EXPECT_NE(RowHolding(run.Screen, report), 0) << "no \"" << report << "\" on the screen";
  EXPECT_TRUE(run.Screen.CursorShown()) << "the exit steps show the cursor again";
  EXPECT_TRUE(run.Screen.Finished());
}

class ConfigFaults : public ::testing::Test {
 protected:
  void TearDown() override { ClearFileFaults(); }
};

struct SaveFault {
  const char* name;
  FileOp op;
  int nth;  // the save reads the file again before it writes the copy
  int err;
  int code;
};

constexpr SaveFault SaveFaults[] = {
    {"look-up before the lock", FileOp::LookUp, 1, EIO, 101},
    {"look-up of the read", FileOp::LookUp, 2, EIO, 100},
    {"read", FileOp::Read, 1, EIO, 100},
    {"create", FileOp::Open, 2, EACCES, 5},
    {"write", FileOp::Write, 1, EIO, 101},
    {"full disk", FileOp::Write, 1, ENOSPC, 101},
    {"flush", FileOp::Flush, 1, EIO, 101},
    {"close", FileOp::Close, 2, EIO, 101},
    {"rename", FileOp::Rename, 1, EACCES, 5},
    {"read-only disk", FileOp::Open, 2, EROFS, 150},
};

TEST_F(ConfigFaults, FailedModuleConfigSaveStopsAndKeepsTheOldFile) {
  const std::string old = DosLines({"C:\\LORD\\", "C:\\TC\\", "100"});
  for (const SaveFault& fault : SaveFaults) {
    SCOPED_TRACE(fault.name);
    ProgramRun run;
    run.WriteFile("TC.Cfg", old);
    run.Screen.Type("C").Key(Enter).Then([&] { InjectFileFault(fault.op, fault.nth, fault.err); }).Type("0");
    run.Run();
    ClearFileFaults();
    char report[64];
    static_cast<void>(std::snprintf(report, sizeof report, "Runtime error %03d at SaveModuleConfig.", fault.code));
    ExpectRunTimeError(run, fault.code, report);
    EXPECT_FALSE(Frame.ConfigSaved);
    EXPECT_EQ(run.ReadFile("TC.Cfg"), old);
    EXPECT_EQ(FilesIn(run.WorkDir()), (std::set<std::string>{"TC.Cfg", "tcbank.cfg"})) << "temporary file left";
  }
}

TEST_F(ConfigFaults, FailedBankSaveStopsAndKeepsTheOldFile) {
  const std::string old = DosLines({"1", "2", "3", "4", "5", "6"});
  for (const SaveFault& fault : SaveFaults) {
    SCOPED_TRACE(fault.name);
    ProgramRun run;
    run.WriteFile("tcbank.cfg", old);
    run.Screen.Type("BA7").Then([&] { InjectFileFault(fault.op, fault.nth, fault.err); }).Key(Enter);
    run.Run();
    ClearFileFaults();
    char report[64];
    static_cast<void>(std::snprintf(report, sizeof report, "Runtime error %03d at SaveBankConfig.", fault.code));
    ExpectRunTimeError(run, fault.code, report);
    EXPECT_EQ(run.ReadFile("tcbank.cfg"), old);
    EXPECT_EQ(FilesIn(run.WorkDir()), (std::set<std::string>{"tcbank.cfg"}));
  }
}

// A failing look-up of either file at start-up (a failing disk, a flaky
// share) is the run-time error, not a missing file: no empty settings are
// shown, nothing is created and no file changes.
TEST_F(ConfigFaults, FailedLookUpAtStartUpIsNoMissingFile) {
  const std::string config = DosLines({"C:\\LORD\\", "C:\\TC\\", "100"});
  struct Case {
    const char* Name;
    bool BankFile;  // else no tcbank.cfg yet
    int Nth;
    const char* Report;
  };
  for (const Case& c : {Case{"TC.Cfg", true, 1, "Runtime error 100 at LoadModuleConfig."},
                        Case{"tcbank.cfg", true, 2, "Runtime error 100 at LoadBankConfig."},
                        Case{"tcbank.cfg, not there yet", false, 2, "Runtime error 100 at LoadBankConfig."}}) {
    SCOPED_TRACE(c.Name);
    ProgramRun run;
    run.WriteFile("TC.Cfg", config);
    if (c.BankFile) run.WriteFile("tcbank.cfg", DosLines({"1"}));
    InjectFileFault(FileOp::LookUp, c.Nth, EIO);
    run.Screen.Type("C").Key(Enter).Type("0");
    run.Run();
    ClearFileFaults();
    ExpectRunTimeError(run, 100, c.Report);
    EXPECT_EQ(run.ReadFile("TC.Cfg"), config);
    const std::set<std::string> files = {"TC.Cfg", "tcbank.cfg"};
    EXPECT_EQ(FilesIn(run.WorkDir()), c.BankFile ? files : std::set<std::string>{"TC.Cfg"});
  }
}

TEST_F(ConfigFaults, DirectoryNamedTcCfgInTheProgramsDirectory) {
  ProgramRun run;
  std::filesystem::create_directory(run.ProgramDir() / "tc.cfg");
  run.Screen.Type("C");
  EXPECT_EQ(run.Run(), 5);
  ExpectRunTimeError(run, 5, "Runtime error 005 at LoadModuleConfig.");
  EXPECT_NE(RowHolding(run.Screen, "Make your choice, mortal:"), 0) << "the menu was drawn first";
}

// A module directory unpacked from a DOS archive may hold a backslash in its
// name: it is still the program's directory, whose TC.Cfg is read and,
// saved unchanged, written back unchanged.
TEST_F(ConfigFaults, BackslashInTheProgramsOwnDirectory) {
  const std::string config = DosLines({"C:\\LORD\\", "C:\\TC\\", "100", "", "7", "", "", "", "", "",   "",
                                       "",           "",         "",    "", "",  "", "", "", "", "NO", "3"});
  ProgramRun run;
  const std::filesystem::path dir = run.WorkDir().parent_path() / "unpacked\\IGM";
  run.WriteFile(dir / "TC.CFG", config);
  bool shown = false;
  run.Screen.Type("C").Key(Enter).Then([&] { shown = ScreenShows(run.Screen, "C:\\LORD\\"); }).Type("0");
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  EXPECT_EQ(RunIgmsetup(run.Screen, (dir / "igmsetup").string()), ScriptExhausted);
  std::filesystem::current_path(previous);
  EXPECT_TRUE(shown) << "the values were not read";
  EXPECT_EQ(run.ReadFile(dir / "TC.CFG"), config);
}

// A FIFO (the open would wait for a writer) or /dev/zero (an endless line)
// in place of a configuration file stops the start-up with access denied.
TEST_F(ConfigFaults, NoRegularFileAtStartUp) {
  struct Case {
    const char* Name;
    bool ModuleFile;  // else the bank file
    bool Fifo;        // else a link to /dev/zero
  };
  for (const Case& c : {Case{"tc.cfg FIFO", true, true}, Case{"tc.cfg /dev/zero", true, false},
                        Case{"tcbank.cfg FIFO", false, true}, Case{"tcbank.cfg /dev/zero", false, false}}) {
    SCOPED_TRACE(c.Name);
    ProgramRun run;
    const std::filesystem::path file = run.ProgramDir() / (c.ModuleFile ? "tc.cfg" : "tcbank.cfg");
    if (c.Fifo)
      ASSERT_EQ(mkfifo(file.c_str(), 0644), 0);
    else
      std::filesystem::create_symlink("/dev/zero", file);
    run.Run();
    ExpectRunTimeError(
        run, 5, c.ModuleFile ? "Runtime error 005 at LoadModuleConfig." : "Runtime error 005 at LoadBankConfig.");
  }
}

// Saving over a link to a FIFO: access denied, and the FIFO and the link
// stay as they were.
TEST_F(ConfigFaults, SaveOverALinkToAFifo) {
  ProgramRun run;
  run.StartFrom("work");
  ASSERT_EQ(mkfifo((run.WorkDir() / "pipe").c_str(), 0644), 0);
  std::filesystem::create_symlink("pipe", run.WorkDir() / "TC.Cfg");
  run.Screen.Type("C").Key(Enter).Type("0");
  run.Run();
  ExpectRunTimeError(run, 5, "Runtime error 005 at SaveModuleConfig.");
  EXPECT_TRUE(std::filesystem::is_symlink(run.WorkDir() / "TC.Cfg"));
  EXPECT_TRUE(std::filesystem::is_fifo(run.WorkDir() / "pipe"));
  EXPECT_EQ(FilesIn(run.WorkDir()), (std::set<std::string>{"TC.Cfg", "pipe", "tcbank.cfg"}));
}

TEST_F(ConfigFaults, BankFileThatCannotBeOpenedOrCreatedAtStartUp) {
  {
    SCOPED_TRACE("a directory named tcbank.cfg");
    ProgramRun run;
    std::filesystem::create_directory(run.WorkDir() / "TCBANK.CFG");
    run.Run();
    ExpectRunTimeError(run, 5, "Runtime error 005 at LoadBankConfig.");
  }
  {
    SCOPED_TRACE("the missing file cannot be created");
    ProgramRun run;
    InjectFileFault(FileOp::Open, 1, EACCES);
    run.Run();
    ClearFileFaults();
    ExpectRunTimeError(run, 5, "Runtime error 005 at LoadBankConfig.");
  }
  {
    SCOPED_TRACE("a read fails");
    ProgramRun run;
    run.WriteFile("tcbank.cfg", DosLines({"1"}));
    InjectFileFault(FileOp::Read, 1, EIO);
    run.Run();
    ClearFileFaults();
    ExpectRunTimeError(run, 100, "Runtime error 100 at LoadBankConfig.");
    EXPECT_EQ(run.ReadFile("tcbank.cfg"), DosLines({"1"})) << "never emptied";
  }
}

}  // namespace
