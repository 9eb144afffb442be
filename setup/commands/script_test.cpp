// A script drives the built igmsetup with no terminal at all (a session of
// its own, standard input from /dev/null) and leaves the files exactly as
// the same actions on the screens leave them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>

#include "commands/check_findings.h"
#include "commands/command_line.h"
#include "commands/command_test_helpers.h"
#include "console/pc_keys.h"

extern char** environ;

namespace {

using namespace command_test_helpers;
using PcKey::Backspace, PcKey::Enter;

const std::string Other = "OTHER.EXE\r\n`4Other\r\n";

void WriteFixture(const ProgramRun& run) {
  run.WriteFile("TC.Cfg", ConfigFile("LORD\\", "MOD\\", {"2000"}));
  run.WriteFile("mod/TC.EXE", "");
  run.WriteFile("lord/3rdparty.dat", Other);
  run.WriteFile("lord/Lognow.txt", "Old\r\n");
}

// install, set horse-cost=2500 remove-fairy-shop=yes max-bank-money=123,
// uninstall and quit, on the screens.
std::map<std::string, std::string> FilesAfterTheScreens() {
  ProgramRun run;
  WriteFixture(run);
  run.Screen.Type("I").Key(Enter);
  run.Screen.Type("C").Key(Enter).Type("C").Key(Backspace).Key(Backspace).Key(Backspace).Key(Backspace);
  run.Screen.Type("2500").Key(Enter).Type("UY0");
  run.Screen.Type("BA123").Key(Enter).Type("0");
  run.Screen.Type("U").Key(Enter).Type("Q").Key(Enter);
  EXPECT_EQ(run.Run(), 0);
  return FilesBelow(run, run.WorkDir());
}

struct ScriptRun {
  int ExitCode = -1;
  std::string Out, Err;
};

// sh runs the script in dir in a new session, without a controlling
// terminal, with /dev/null as standard input.
ScriptRun RunScript(const ProgramRun& run, const std::string& script) {
  const std::string out = (run.WorkDir() / "../out").string(), err = (run.WorkDir() / "../err").string();
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addchdir_np(&files, run.WorkDir().c_str());
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  const char* argv[] = {"/bin/sh", "-c", script.c_str(), nullptr};
  pid_t pid;
  ScriptRun result;
  if (posix_spawn(&pid, "/bin/sh", &files, &attributes, const_cast<char**>(argv), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&files);
  posix_spawnattr_destroy(&attributes);
  result.Out = run.ReadFile(out);
  result.Err = run.ReadFile(err);
  return result;
}

TEST(CommandScript, EndsWhereTheScreensEnd) {
  const std::map<std::string, std::string> screens = FilesAfterTheScreens();
  ProgramRun run;
  WriteFixture(run);
  std::filesystem::copy_file(IGMSETUP_PROGRAM, run.ProgramDir() / "igmsetup");
  const ScriptRun script = RunScript(run,
                                     "set -e\n"
                                     "export TERM=syncterm MM_CHARSET=CP437\n"
                                     "./igmsetup install\n"
                                     "./igmsetup show horse-cost remove-fairy-shop max-bank-money\n"
                                     "./igmsetup set horse-cost=2500 remove-fairy-shop=yes max-bank-money=123\n"
                                     "./igmsetup show horse-cost remove-fairy-shop max-bank-money\n"
                                     "./igmsetup check\n"
                                     "./igmsetup uninstall\n");
  const std::string dir = run.WorkDir().string();
  const std::string me = getpwuid(geteuid())->pw_name;
  // The time of the newest backup is the run's.
  const std::string out =
      std::regex_replace(script.Out, std::regex("made \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d "), "made TIME ");
  EXPECT_EQ(
      out,
      "Examining 3RDPARTY.DAT file....\n"
      "Tamberlyncitadel has been successfully installed.\n"
      "horse-cost=2000\nremove-fairy-shop=0\nmax-bank-money=\n"
      "horse-cost=2500\nremove-fairy-shop=YES\nmax-bank-money=123\n"
      "horse-cost=2500\nremove-fairy-shop=YES\nmax-bank-money=123\n"
      "OK: TC.Cfg found in " +
          dir +
          "/, 22 lines\n"
          "WARNING: tcbank.cfg: max-bank-gems is empty, max-bank-forest-fights is empty, max-bank-player-fights is "
          "empty, max-shop-fairies is empty, max-stable-horses is empty: a limit of 0 lets nothing be kept or "
          "bought; set it under (B)ank or with igmsetup set\n"
          "OK: no DOS drive mapped (IGMSETUP_DRIVES or --drives maps them)\n"
          "OK: red-dragon-dir LORD\\ is " +
          dir +
          "/lord/\n"
          "OK: module-dir MOD\\ is " +
          dir +
          "/mod/\n"
          "OK: TC.EXE found in the module directory\n"
          "OK: 3RDPARTY.DAT holds the module's entry once\n"
          "OK: Lognow.txt found in Lord's directory\n"
          "OK: Lord's directory and its files are writable by " +
          me +
          "\n"
          "OK: the module's directory and its files are writable by " +
          me + "\nOK: the files belong to " + OwnerName(getuid(), getgid()) +
          ", as Lord's directory does\n"
          "OK: 4 backups in " +
          dir +
          "/BACKUP, the newest made TIME (igmsetup backups lists them)\n"
          "OK: no terminal: the commands need none\n"
          "Examining 3RDPARTY.DAT file....\n"
          "Tamberlyncitadel has been successfully removed.\n");
  EXPECT_EQ(script.Err, "");
  EXPECT_EQ(script.ExitCode, 0);
  std::map<std::string, std::string> files = FilesBelow(run, run.WorkDir());
  files.erase("igmsetup");
  // The screens save after every change and so keep more backups.
  std::map<std::string, std::string> screenFiles = screens;
  std::erase_if(files, [](const auto& file) { return file.first.starts_with("BACKUP/"); });
  std::erase_if(screenFiles, [](const auto& file) { return file.first.starts_with("BACKUP/"); });
  EXPECT_EQ(files, screenFiles);
  EXPECT_EQ(files["lord/3rdparty.dat"], Other);
  EXPECT_EQ(files["lord/Lognow.txt"], "Old\r\n" + News);
}

// sudo keeps no IGMSETUP_DRIVES, but the sysop's DOSBox configuration
// holds the map: read from where the script starts, in either place.
TEST(CommandScript, DrivesFromTheDosboxConfiguration) {
  ProgramRun run;
  run.WriteFile("TC.Cfg", ConfigFile("C:\\LORD\\", "C:\\DOORS\\TC\\"));
  run.WriteFile("board/LORD/3RDPARTY.DAT", Other);
  run.WriteFile("board/DOORS/TC/TC.EXE", "");
  const std::string board = (run.WorkDir() / "board").string();
  run.WriteFile("dosbox.conf", "[autoexec]\r\nmount c \"" + board + "\" -t dir\r\nc:\r\n");
  run.WriteFile("bad.conf", "[autoexec]\nmount c\n");
  std::filesystem::copy_file(IGMSETUP_PROGRAM, run.ProgramDir() / "igmsetup");
  run.StartFrom("elsewhere");
  run.WriteFile("dosbox.conf", "[autoexec]\nmount c \"" + board + "\"\n");
  const ScriptRun script = RunScript(run,
                                     "../prog/igmsetup --drives=@dosbox.conf install &&\n"
                                     "IGMSETUP_DRIVES=@../prog/dosbox.conf ../prog/igmsetup uninstall &&\n"
                                     "../prog/igmsetup --drives=@../prog/bad.conf show\n");
  EXPECT_EQ(script.Out,
            "Examining 3RDPARTY.DAT file....\nTamberlyncitadel has been successfully installed.\n"
            "Lognow.txt not found in Lord's directory: no news written (install never creates it)\n"
            "Examining 3RDPARTY.DAT file....\nTamberlyncitadel has been successfully removed.\n");
  EXPECT_EQ(script.Err,
            "igmsetup: --drives: " + run.ProgramDir().string() + "/bad.conf line 2 \"mount c\" names no directory\n");
  EXPECT_EQ(script.ExitCode, UsageExitCode);
  EXPECT_EQ(run.ReadFile(board + "/LORD/3RDPARTY.DAT"), Other);
}

}  // namespace
