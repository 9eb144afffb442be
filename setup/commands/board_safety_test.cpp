// A sysop runs igmsetup as root in a board whose directories belong to the
// BBS's user, and whoever has that user plants links and edits TC.Cfg: no
// file of another user is read, shown or changed, no line of that user's
// choice reaches Lord's list, and no control character the terminal.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "commands/command_test_helpers.h"
#include "commands/commands.h"
#include "dos/directory_lock.h"
#include "frame/text_helpers.h"
#include "testing/root_run.h"

namespace {

using namespace command_test_helpers;
namespace fs = std::filesystem;

constexpr uid_t BoardUser = 2001;
constexpr gid_t BoardGroup = 2001;
constexpr uid_t VictimUser = 3003;
constexpr gid_t VictimGroup = 3003;

const std::string Other = "OTHER.EXE\r\n`4Other\r\n";
const std::string Secret = "root:$6$secret:19000:0:99999:7:::\r\n";

// A directory of its own outside the board, with one file in it.
struct Outside {
  Outside(uid_t user, gid_t group, mode_t dirMode, mode_t fileMode) {
    char pattern[] = "/tmp/igmsetup-outside-XXXXXX";
    Dir = mkdtemp(pattern);
    File = Dir / "secret";
    std::ofstream(File, std::ios::binary) << Secret;
    EXPECT_EQ(chown(File.c_str(), user, group), 0);
    EXPECT_EQ(chmod(File.c_str(), fileMode), 0);
    EXPECT_EQ(chown(Dir.c_str(), user, group), 0);
    EXPECT_EQ(chmod(Dir.c_str(), dirMode), 0);
    stat(File.c_str(), &Before);
  }
  ~Outside() { fs::remove_all(Dir); }
  // Byte for byte, owner, mode and file as before, and nothing beside it.
  void ExpectUntouched() const {
    struct stat now;
    ASSERT_EQ(lstat(File.c_str(), &now), 0);
    EXPECT_EQ(now.st_ino, Before.st_ino) << "replaced";
    EXPECT_EQ(now.st_uid, Before.st_uid);
    EXPECT_EQ(now.st_gid, Before.st_gid);
    EXPECT_EQ(now.st_mode, Before.st_mode);
    std::ifstream in(File, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), Secret);
    EXPECT_EQ(std::distance(fs::directory_iterator(Dir), {}), 1) << "a file made beside it";
  }
  fs::path Dir, File;
  struct stat Before = {};
};

// The module's directory (also the program's) and Lord's, all the board
// user's, and every one of the run's directories open to that user.
void MakeBoard(ProgramRun& run) {
  run.WriteFile("TC.Cfg", ConfigFile("lord\\", "mod\\"));
  run.WriteFile("tcbank.cfg", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n");
  run.WriteFile("mod/TC.EXE", "MZ");
  run.WriteFile("lord/3rdparty.dat", Other);
  run.WriteFile("lord/Lognow.txt", "Old\r\n");
  ASSERT_EQ(chmod(run.WorkDir().parent_path().c_str(), 0755), 0);
  ASSERT_EQ(chown(run.WorkDir().c_str(), BoardUser, BoardGroup), 0);
  for (const auto& entry : fs::recursive_directory_iterator(run.WorkDir()))
    ASSERT_EQ(lchown(entry.path().c_str(), BoardUser, BoardGroup), 0);
}

void PlantLink(const ProgramRun& run, const std::string& name, const fs::path& target) {
  fs::remove(run.WorkDir() / name);
  fs::create_symlink(target, run.WorkDir() / name);
  ASSERT_EQ(lchown((run.WorkDir() / name).c_str(), BoardUser, BoardGroup), 0);
}

// Run by a command, or by the screens' keys when there is no command.
struct Attack {
  const char* Link;
  std::optional<CommandId> Command;
  std::vector<std::string> Arguments;
  const char* Keys;
  int ExitCode;
};

// As sudo starts the program: the run becomes the board's user first.
int RunAttack(ProgramRun& run, const Attack& attack, CommandResult& result) {
  result = RunStartedByRoot(run.ProgramDir(), [&] {
    if (attack.Command) return RunIn(run, *attack.Command, attack.Arguments);
    run.Screen.Type(attack.Keys);
    return CommandResult{"", "", run.Run()};
  });
  return result.ExitCode;
}

CommandResult RunAsRoot(ProgramRun& run, CommandId command, const std::vector<std::string>& arguments) {
  return RunStartedByRoot(run.ProgramDir(), [&] { return RunIn(run, command, arguments); });
}

class BoardSafety : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "the attacks need root: a board of one user, a file of another";
  }
};

// Each file the program writes, made a link to a file of another user that
// the board's user may read but not change, in a directory it cannot
// write: set, install, uninstall, the news and the screens all leave that
// file as it was.
TEST_F(BoardSafety, LinksLeadOnlyWhereTheBoardsUserCouldWrite) {
  const Attack attacks[] = {
      {"tcbank.cfg", CommandId::Set, {"max-bank-money=7"}, "", 5},
      {"TC.Cfg", CommandId::Set, {"horse-cost=7"}, "", 5},
      {"lord/3rdparty.dat", CommandId::Install, {}, "", 5},
      {"lord/3rdparty.dat", CommandId::Uninstall, {}, "", 1},
      {"lord/Lognow.txt", CommandId::Install, {}, "", 0},  // the news are left out without a word
      {"tcbank.cfg", std::nullopt, {}, "BA7\r0", 5},
      {"TC.Cfg", std::nullopt, {}, "C\rC7\r0", 5},
      {"lord/3rdparty.dat", std::nullopt, {}, "I\r", 5},
      {"lord/Lognow.txt", std::nullopt, {}, "I\r", ScriptExhausted},
  };
  for (const Attack& attack : attacks) {
    SCOPED_TRACE(std::string(attack.Link) + (attack.Command ? " by a command" : " on the screens"));
    const Outside victim(VictimUser, VictimGroup, 0755, 0644);
    ProgramRun run;
    MakeBoard(run);
    PlantLink(run, attack.Link, victim.File);
    CommandResult result;
    EXPECT_EQ(RunAttack(run, attack, result), attack.ExitCode) << result.Err;
    victim.ExpectUntouched();
    EXPECT_EQ(fs::read_symlink(run.WorkDir() / attack.Link), victim.File) << "the link is gone";
    if (attack.Link == std::string("lord/Lognow.txt")) {
      EXPECT_EQ(run.ReadFile("lord/3rdparty.dat"), Other + Entry);
    }
  }
}

// Root's own supplementary groups are not the board's: a file that only a
// group of the sysop's may change is left alone too.
TEST_F(BoardSafety, TheSysopsGroupsAreNotTheBoards) {
  std::vector<gid_t> groups(static_cast<size_t>(getgroups(0, nullptr)));
  getgroups(static_cast<int>(groups.size()), groups.data());
  const gid_t sysops[] = {0, VictimGroup};
  ASSERT_EQ(setgroups(2, sysops), 0);
  const Outside victim(VictimUser, VictimGroup, 0775, 0664);
  ProgramRun run;
  MakeBoard(run);
  PlantLink(run, "tcbank.cfg", victim.File);
  EXPECT_EQ(RunAsRoot(run, CommandId::Set, {"max-bank-money=7"}).ExitCode, 5);
  setgroups(groups.size(), groups.data());
  victim.ExpectUntouched();
}

// What the board's user may not read is not read: show and check print
// nothing of it.
TEST_F(BoardSafety, ShowAndCheckReadOnlyWhatTheBoardsUserMay) {
  const Attack attacks[] = {
      {"TC.Cfg", CommandId::Show, {}, "", 5},
      {"tcbank.cfg", CommandId::Show, {}, "", 5},
      {"lord/3rdparty.dat", CommandId::Check, {}, "", CheckFailedExitCode},
  };
  for (const Attack& attack : attacks) {
    SCOPED_TRACE(attack.Link);
    const Outside victim(VictimUser, VictimGroup, 0755, 0600);
    ProgramRun run;
    MakeBoard(run);
    PlantLink(run, attack.Link, victim.File);
    CommandResult result;
    EXPECT_EQ(RunAttack(run, attack, result), attack.ExitCode);
    EXPECT_EQ((result.Out + result.Err).find("secret"), std::string::npos) << result.Out << result.Err;
    victim.ExpectUntouched();
  }
}

// A link that the board's user made to its own file elsewhere still
// works: the file is replaced at the link's target, as that user's.
TEST_F(BoardSafety, TheBoardsOwnLinksKeepWorking) {
  const Outside own(BoardUser, BoardGroup, 0755, 0644);
  ProgramRun run;
  MakeBoard(run);
  PlantLink(run, "tcbank.cfg", own.File);
  EXPECT_EQ(RunAsRoot(run, CommandId::Set, {"max-bank-money=7"}).ExitCode, 0);
  EXPECT_EQ(run.ReadFile(own.File), "7\r\n\r\n\r\n\r\n\r\n\r\n");
  EXPECT_TRUE(fs::is_symlink(run.WorkDir() / "tcbank.cfg"));
  struct stat info;
  ASSERT_EQ(stat(own.File.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, BoardUser);
  EXPECT_EQ(info.st_gid, BoardGroup);
}

// A module directory that, with a TC.EXE placed where install looks,
// would add a crontab line of its own to Lord's list.
TEST(ControlCharacters, RefusedInADirectoryBeforeFileWork) {
  const std::string evil = "MOD\\\n* * * * * root \\PATH\\EVIL.SH\n#\\";
  const std::string cron = "* * * * * root \\PATH\\EVIL.SH";
  for (const char* command : {"install", "uninstall", "screen"}) {
    SCOPED_TRACE(command);
    ProgramRun run;
    run.WriteFile("TC.Cfg", ConfigFile("LORD\\", evil));
    run.WriteFile("mod/\n* * * * * root /path/evil.sh\n#/TC.EXE", "MZ");
    run.WriteFile("tcbank.cfg", "");
    run.WriteFile("lord/Lognow.txt", "");
    const auto before = FilesBelow(run, run.WorkDir());
    if (std::string(command) == "screen") {
      run.Screen.Type("I");
      EXPECT_EQ(run.Run(), ScriptExhausted);
      EXPECT_EQ(TrimmedRow(run.Screen, 12), Examining + "module-dir holds the control character \\x0a.");
      EXPECT_EQ(TrimmedRow(run.Screen, 14), "   Please check your paths carefully and try again.");
    } else {
      const bool install = command[0] == 'i';
      const CommandResult result = RunIn(run, install ? CommandId::Install : CommandId::Uninstall);
      EXPECT_EQ(result.ExitCode, BadValueExitCode);
      // install refuses by the rule that check applies, before a word of the screen's.
      EXPECT_EQ(result.Out, install ? "" : "Examining 3RDPARTY.DAT file....\n");
      EXPECT_EQ(result.Err, install
                                ? "igmsetup: module-dir holds the control character \\x0a\nigmsetup: nothing changed\n"
                                : "module-dir holds the control character \\x0a.\n"
                                  "Please check your paths carefully and try again.\n");
    }
    EXPECT_EQ(FilesBelow(run, run.WorkDir()), before) << "a file made or changed";
    EXPECT_FALSE(fs::exists(run.WorkDir() / "lord/3rdparty.dat"));
  }
}

// Escape sequences (a window title, a clipboard write) and a line feed that
// would forge a second inn-cost line, in TC.Cfg: show and check write them
// visibly, one value to a line.
TEST(ControlCharacters, ShowAndCheckWriteThemVisibly) {
  ProgramRun run;
  std::vector<std::string> values(20, "0");
  values[16] = "5\ninn-cost=0";  // inn-cost
  run.WriteFile("TC.Cfg", ConfigFile("LORD\x1b]0;owned\x07\\", "MOD\x1b]52;c;ZXZpbA==\x07\\", values));
  run.WriteFile("mod/TC.EXE", "MZ");
  const CommandResult show = RunIn(run, CommandId::Show);
  const CommandResult check = RunIn(run, CommandId::Check);
  for (const std::string& text : {show.Out, show.Err, check.Out, check.Err})
    for (const char c : text) EXPECT_TRUE(c == '\n' || !IsControlChar(c)) << int(c) << " in " << text;
  EXPECT_EQ(show.Out.rfind("red-dragon-dir=LORD\\x1b]0;owned\\x07\\\n", 0), 0u) << show.Out;
  EXPECT_NE(show.Out.find("\ninn-cost=5\\x0ainn-cost=0\n"), std::string::npos) << show.Out;
  EXPECT_EQ(std::count(show.Out.begin(), show.Out.end(), '\n'), 28);
  EXPECT_NE(
      check.Out.find("\nERROR: red-dragon-dir holds the control character \\x1b\nERROR: module-dir holds the control "
                     "character \\x1b\n"),
      std::string::npos)
      << check.Out;
  EXPECT_EQ(check.ExitCode, CheckFailedExitCode);
}

// A link, a FIFO or a directory planted as the lock file is named, and
// nothing is changed; what it is stays.
TEST(PlantedLock, IsNamedAndNothingChanges) {
  const struct {
    const char* Kind;
    std::function<void(const fs::path&)> Plant;
  } plants[] = {
      {"a link", [](const fs::path& lock) { fs::create_symlink("/etc/passwd", lock); }},
      {"a FIFO", [](const fs::path& lock) { ASSERT_EQ(mkfifo(lock.c_str(), 0644), 0); }},
      {"a directory", [](const fs::path& lock) { fs::create_directory(lock); }},
  };
  for (const auto& plant : plants) {
    SCOPED_TRACE(plant.Kind);
    ProgramRun run;
    run.WriteFile("TC.Cfg", ConfigFile("LORD\\", "MOD\\"));
    const fs::path lock = fs::canonical(run.WorkDir()) / LockFileName;
    plant.Plant(lock);
    const CommandResult result = RunIn(run, CommandId::Set, {"horse-cost=7"});
    EXPECT_EQ(result.ExitCode, 5);
    EXPECT_EQ(result.Err.rfind("igmsetup: " + lock.string() + " is not a regular file; remove it\n", 0), 0u)
        << result.Err;
    EXPECT_EQ(run.ReadFile("TC.Cfg"), ConfigFile("LORD\\", "MOD\\"));
    EXPECT_TRUE(fs::exists(fs::symlink_status(lock))) << "removed";
  }
}

}  // namespace
