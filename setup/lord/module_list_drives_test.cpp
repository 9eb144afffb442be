// The module list on a board whose directories are DOS paths, the drives
// mapped to Linux directories as the emulator mounts them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "config/module_config.h"
#include "dos/drive_map.h"
#include "lord/module_list_test_helpers.h"
#include "testing/root_run.h"

namespace {

using namespace module_list_test_helpers;

const std::string OtherModule = "C:\\DOORS\\GLIMMER\\GLIMMER.EXE *\r\n`0Glimmerwood Grove\r\n";
const std::string OurEntry = "C:\\DOORS\\TC\\TC.EXE *\r\n`0Tamberlyncitadel!\r\n";

class ModuleListDrives : public ::testing::Test {
 protected:
  void TearDown() override { SetDriveMap(""); }
  // Drive C is drive_c/ of the run's directory.
  void MapDriveC(const ProgramRun& run) { ASSERT_EQ(SetDriveMap("c=" + (run.WorkDir() / "drive_c").string()), ""); }
};

// TC.Cfg read at start-up holds the DOS paths; the files are found below
// the drive whatever their case, and the list line is the DOS path.
TEST_F(ModuleListDrives, InstallAndRemoveThroughTheMap) {
  ProgramRun run;
  MapDriveC(run);
  run.WriteFile("drive_c/Lord/3rdParty.Dat", OtherModule);
  run.WriteFile("drive_c/Lord/LOGNOW.TXT", "Old news\r\n");
  run.WriteFile("drive_c/doors/tc/TC.EXE", "MZ");
  const std::string config = ConfigFile("C:\\LORD\\", "C:\\DOORS\\TC\\");
  run.WriteFile("TC.Cfg", config);
  run.Screen.Type("I")
      .Then([&] {
        EXPECT_EQ(TrimmedRow(run.Screen, 12), Examining);
        EXPECT_EQ(TrimmedRow(run.Screen, 14), Installed);
        EXPECT_EQ(run.ReadFile("drive_c/Lord/3rdParty.Dat"), OtherModule + OurEntry);
        EXPECT_EQ(run.ReadFile("drive_c/Lord/LOGNOW.TXT"), "Old news\r\n" + News);
      })
      .Type("\rU");
  EXPECT_EQ(run.Run(), ScriptExhausted);
  EXPECT_EQ(TrimmedRow(run.Screen, 14), Removed);
  EXPECT_EQ(run.ReadFile("drive_c/Lord/3rdParty.Dat"), OtherModule);
  EXPECT_EQ(run.ReadFile("drive_c/Lord/LOGNOW.TXT"), "Old news\r\n" + News);
  EXPECT_EQ(ModuleConfig.RedDragonDir, "C:\\LORD\\");
  EXPECT_EQ(ModuleConfig.ModuleDir, "C:\\DOORS\\TC\\");
  EXPECT_EQ(run.ReadFile("TC.Cfg"), config);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(run.WorkDir() / "drive_c/Lord"), {}), 2)
      << "no temporary file left";
}

// An unmapped drive: the run-time error report, or the message that the
// command shows in its place, is followed by the way to map the drive. A
// drive mapped to a missing directory is only a wrong path.
TEST_F(ModuleListDrives, UnmappedDriveIsNamed) {
  const std::string HintC = "Drive C: is not mapped: set IGMSETUP_DRIVES=C=/path or --drives=@dosbox.conf";
  struct Case {
    const char* Name;
    char Command;
    std::string Map, LordDir, ModuleDir;
    int ExitCode;
    std::map<int, std::string> Rows;
  };
  const Case cases[] = {
      {"install: the list cannot be created",
       'I',
       "",
       "C:\\LORD\\",
       "C:\\DOORS\\TC\\",
       3,
       {{12, Examining}, {13, "Runtime error 003 at InstallModule."}, {14, HintC}, {15, ""}}},
      {"install: the module's drive",
       'I',
       "",
       "lord",
       "d:\\tc",
       ScriptExhausted,
       // The problem's line runs past column 80 and wraps.
       {{12, Examining + "d:\\tc\\TC.EXE not found."},
        {13, "   module-dir d:\\tc\\ cannot be reached. Drive D: is not mapped: set IGMSETUP_DRI"},
        {14, "VES=D=/path or --drives=@dosbox.conf"},
        {15, ""},
        {16, "   Please check your paths carefully and try again."},
        {17, ""},
        {18, Prompt}}},
      {"uninstall: the list not found",
       'U',
       "",
       "C:\\LORD\\",
       "C:\\DOORS\\TC\\",
       ScriptExhausted,
       {{12, Examining + "C:\\LORD\\3RDPARTY.DAT not found."}, {13, HintC}, {14, ""}, {15, Prompt}}},
      {"install: a drive mapped to a missing directory",
       'I',
       "C=/nonexistent/c",
       "C:\\LORD\\",
       "C:\\DOORS\\TC\\",
       3,
       {{13, "Runtime error 003 at InstallModule."},
        {14, "/nonexistent/c/LORD/igmsetup.lck: No such file or directory"},
        {15, ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ProgramRun run;
    ASSERT_EQ(SetDriveMap(c.Map), "");
    run.WriteFile("lord/3rdparty.dat", "A\r\n");
    PrepareCommand(run, c.Command, c.LordDir, c.ModuleDir);
    EXPECT_EQ(run.Run(), c.ExitCode);
    for (const auto& [row, text] : c.Rows) EXPECT_EQ(TrimmedRow(run.Screen, row), text) << "row " << row;
    EXPECT_EQ(run.ReadFile("lord/3rdparty.dat"), "A\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(run.WorkDir()), {}), 3)
        << "nothing created beside TC.Cfg, tcbank.cfg and lord/";
  }
}

// Started with sudo in the board's module directory, every file that the
// install, the uninstall and the screens make or replace is the board
// user's, and no file below is root's.
TEST_F(ModuleListDrives, FilesStayTheBoardsAfterARunAsRoot) {
  if (geteuid() != 0) GTEST_SKIP() << "only root becomes the board's user";
  ProgramRun run;
  MapDriveC(run);
  run.WriteFile("drive_c/LORD/Lognow.txt", "Old news\r\n");
  run.WriteFile("drive_c/DOORS/TC/TC.EXE", "MZ");
  run.WriteFile("TC.Cfg", ConfigFile("C:\\LORD\\", "C:\\DOORS\\TC\\"));
  ASSERT_EQ(chmod(run.WorkDir().parent_path().c_str(), 0755), 0);
  ASSERT_EQ(lchown(run.WorkDir().c_str(), 4321, 4322), 0);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(run.WorkDir()))
    ASSERT_EQ(lchown(entry.path().c_str(), 4321, 4322), 0);
  // Install creates the list, uninstall replaces it; the configuration
  // screens save TC.Cfg and tcbank.cfg, which start-up created.
  run.Screen.Type("I\rU\rC\r0B0");
  const CommandResult result = RunStartedByRoot(run.WorkDir(), [&] { return CommandResult{"", "", run.Run()}; });
  EXPECT_EQ(result.ExitCode, ScriptExhausted) << result.Err;
  for (const char* path : {"TC.Cfg", "tcbank.cfg", "drive_c/LORD/3rdparty.dat", "drive_c/LORD/Lognow.txt"})
    EXPECT_TRUE(std::filesystem::exists(run.WorkDir() / path)) << path;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(run.WorkDir())) {
    SCOPED_TRACE(entry.path().string());
    struct stat info;
    ASSERT_EQ(lstat(entry.path().c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 4321u);
    EXPECT_EQ(info.st_gid, 4322u);
  }
  EXPECT_EQ(run.ReadFile("drive_c/LORD/3rdparty.dat"), "");
  EXPECT_EQ(run.ReadFile("drive_c/LORD/Lognow.txt"), "Old news\r\n" + News);
  EXPECT_EQ(run.ReadFile("tcbank.cfg"), "\r\n\r\n\r\n\r\n\r\n\r\n") << "saved by the bank screen";
}

}  // namespace
