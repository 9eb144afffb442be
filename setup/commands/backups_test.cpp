// Every replacement of TC.Cfg, tcbank.cfg and 3RDPARTY.DAT keeps the file
// as it was in BACKUP, newest first, and a restore puts one back: a table
// of runs, each followed by the files, the backups and the listing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "commands/command_test_helpers.h"
#include "commands/commands.h"
#include "dos/file_ops.h"
#include "testing/root_run.h"

namespace {

using namespace command_test_helpers;
namespace fs = std::filesystem;

const std::string Other = "OTHER.EXE\r\n`4Other\r\n";
const std::string Bank = "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n";

void WriteBoard(const ProgramRun& run) {
  run.WriteFile("TC.Cfg", ConfigFile("LORD\\", "MOD\\", {"2000"}));
  run.WriteFile("tcbank.cfg", Bank);
  run.WriteFile("mod/TC.EXE", "");
  run.WriteFile("lord/3rdparty.dat", Other);
  run.WriteFile("lord/Lognow.txt", "Old\r\n");
  // Modes of their own, which the backups keep.
  fs::permissions(run.WorkDir() / "TC.Cfg", fs::perms(0640));
  fs::permissions(run.WorkDir() / "lord/3rdparty.dat", fs::perms(0604));
}

CommandResult RunWith(const ProgramRun& run, CommandId command, const std::vector<std::string>& arguments,
                      const CommandOptions& options) {
  const auto before = fs::current_path();
  fs::current_path(run.WorkDir());
  CommandResult result = RunCommand(command, arguments, (run.ProgramDir() / "igmsetup").string(), nullptr, options);
  fs::current_path(before);
  return result;
}

// The screens' keys, then Q.
int RunScreen(ProgramRun& run, const std::string& keys) {
  run.Screen.Type(keys + "Q\r");
  return run.Run();
}

// A file as a backup must keep it.
struct Kept {
  std::string Bytes;
  mode_t Mode = 0;
  uid_t User = 0;
  gid_t Group = 0;
  bool operator==(const Kept&) const = default;
};

std::optional<Kept> KeptAt(const fs::path& path) {
  struct stat info;
  if (lstat(path.c_str(), &info) != 0) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  return Kept{std::string(std::istreambuf_iterator<char>(in), {}), info.st_mode & 07777, info.st_uid, info.st_gid};
}

// The module's three files and their backups, by the names in the board.
std::map<std::string, Kept> Files(const ProgramRun& run) {
  std::map<std::string, Kept> files;
  for (const char* name : {"TC.Cfg", "tcbank.cfg", "lord/3rdparty.dat", "lord/Lognow.txt"})
    if (auto kept = KeptAt(run.WorkDir() / name)) files[name] = *kept;
  if (fs::is_directory(run.WorkDir() / "BACKUP"))
    for (const auto& entry : fs::directory_iterator(run.WorkDir() / "BACKUP"))
      if (entry.path().filename() != "INDEX.TXT")
        files["BACKUP/" + entry.path().filename().string()] = *KeptAt(entry.path());
  return files;
}

// The listing's lines with the time taken out.
std::vector<std::string> Listing(const ProgramRun& run) {
  const CommandResult result = RunIn(run, CommandId::Backups);
  EXPECT_EQ(result.ExitCode, 0) << result.Err;
  std::vector<std::string> lines;
  const std::regex time(" \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d ");
  size_t at = result.Out.find('\n');  // past the line naming the directory
  if (!result.Out.starts_with("Backups in ")) lines.push_back(result.Out.substr(0, at));
  while (at != std::string::npos && at + 1 < result.Out.size()) {
    const size_t end = result.Out.find('\n', at + 1);
    lines.push_back(std::regex_replace(result.Out.substr(at + 1, end - at - 1), time, " TIME "));
    at = end;
  }
  return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

struct Step {
  const char* Name;
  std::function<int(ProgramRun&)> Run;
  // The files replaced, by their backups' stems, and how many times: the
  // screens save after a change and again on leaving, which writes the
  // same bytes.
  struct Backup {
    std::string File, Stem;
    int Saves = 1;
  };
  std::vector<Backup> Backed;
  std::vector<std::string> Listing;  // the whole listing after the step
};

const std::string Header = "FILE          N   MADE                     BYTES  RUN        ENTRY";

TEST(NumberedBackups, EveryReplacementKeepsTheFileItReplaced) {
  const CommandOptions three{false, false, 3};
  const CommandOptions dry{true, false, 3};
  const Step steps[] = {
      {"set",
       [&](ProgramRun& run) { return RunWith(run, CommandId::Set, {"horse-cost=1"}, three).ExitCode; },
       {{"TC.Cfg", "TC_CFG"}},
       {Header, "TC.Cfg        0   TIME       73  set", "TC.Cfg        1   TIME       76  set"}},
      {"the configuration screen's save, and its save on leaving",
       [&](ProgramRun& run) { return RunScreen(run, "C\rC7\r0"); },
       {{"TC.Cfg", "TC_CFG", 2}},
       {Header, "TC.Cfg        0   TIME       74  screen", "TC.Cfg        1   TIME       74  screen",
        "TC.Cfg        2   TIME       73  screen", "TC.Cfg        3   TIME       76  set"}},
      {"the bank screen's save, and its save on leaving",
       [&](ProgramRun& run) { return RunScreen(run, "BA7\r0"); },
       {{"tcbank.cfg", "TCBANK", 2}},
       {Header, "TC.Cfg        0   TIME       74  screen", "TC.Cfg        1   TIME       74  screen",
        "TC.Cfg        2   TIME       73  screen", "TC.Cfg        3   TIME       76  set",
        "tcbank.cfg    0   TIME       19  screen", "tcbank.cfg    1   TIME       19  screen",
        "tcbank.cfg    2   TIME       18  screen"}},
      {"install",
       [&](ProgramRun& run) { return RunWith(run, CommandId::Install, {}, three).ExitCode; },
       {{"lord/3rdparty.dat", "3RDPARTY"}},
       {Header, "TC.Cfg        0   TIME       74  screen", "TC.Cfg        1   TIME       74  screen",
        "TC.Cfg        2   TIME       73  screen", "TC.Cfg        3   TIME       76  set",
        "tcbank.cfg    0   TIME       19  screen", "tcbank.cfg    1   TIME       19  screen",
        "tcbank.cfg    2   TIME       18  screen", "3RDPARTY.DAT  1   TIME       20  install    no"}},
      {"install, a dry run",
       [&](ProgramRun& run) { return RunWith(run, CommandId::Install, {}, dry).ExitCode; },
       {},
       {}},
      {"uninstall, a dry run",
       [&](ProgramRun& run) { return RunWith(run, CommandId::Uninstall, {}, dry).ExitCode; },
       {},
       {}},
      {"set, a dry run",
       [&](ProgramRun& run) {
         return RunWith(run, CommandId::Set, {"horse-cost=5", "max-bank-gems=9"}, dry).ExitCode;
       },
       {},
       {}},
      {"uninstall",
       [&](ProgramRun& run) { return RunWith(run, CommandId::Uninstall, {}, three).ExitCode; },
       {{"lord/3rdparty.dat", "3RDPARTY"}},
       {Header, "TC.Cfg        0   TIME       74  screen", "TC.Cfg        1   TIME       74  screen",
        "TC.Cfg        2   TIME       73  screen", "TC.Cfg        3   TIME       76  set",
        "tcbank.cfg    0   TIME       19  screen", "tcbank.cfg    1   TIME       19  screen",
        "tcbank.cfg    2   TIME       18  screen", "3RDPARTY.DAT  1   TIME       55  uninstall  yes",
        "3RDPARTY.DAT  2   TIME       20  install    no"}},
      {"restore of TC.Cfg's second, which the fourth backup drops",
       [&](ProgramRun& run) {
         return RunWith(run, CommandId::Restore, {"tc.cfg", "2"}, three).ExitCode;
       },
       {{"TC.Cfg", "TC_CFG"}},
       {Header, "TC.Cfg        0   TIME       73  restore", "TC.Cfg        1   TIME       74  restore",
        "TC.Cfg        2   TIME       74  screen", "TC.Cfg        3   TIME       73  screen",
        "tcbank.cfg    0   TIME       19  screen", "tcbank.cfg    1   TIME       19  screen",
        "tcbank.cfg    2   TIME       18  screen", "3RDPARTY.DAT  1   TIME       55  uninstall  yes",
        "3RDPARTY.DAT  2   TIME       20  install    no"}},
      {"a set after the restore",
       [&](ProgramRun& run) { return RunWith(run, CommandId::Set, {"horse-cost=9"}, three).ExitCode; },
       {{"TC.Cfg", "TC_CFG"}},
       {Header, "TC.Cfg        0   TIME       73  set", "TC.Cfg        1   TIME       73  set",
        "TC.Cfg        2   TIME       74  restore", "TC.Cfg        3   TIME       74  screen",
        "tcbank.cfg    0   TIME       19  screen", "tcbank.cfg    1   TIME       19  screen",
        "tcbank.cfg    2   TIME       18  screen", "3RDPARTY.DAT  1   TIME       55  uninstall  yes",
        "3RDPARTY.DAT  2   TIME       20  install    no"}},
  };
  ProgramRun run;
  WriteBoard(run);
  std::vector<std::string> listing = {"No backups in " + (run.WorkDir() / "BACKUP").string() + " yet"};
  EXPECT_EQ(Joined(Listing(run)), Joined(listing));
  for (const Step& step : steps) {
    SCOPED_TRACE(step.Name);
    const std::map<std::string, Kept> before = Files(run);
    EXPECT_EQ(step.Run(run), 0);
    std::map<std::string, Kept> after = Files(run), expected = before;
    // The backups made: the file as it was is number 1, the older ones move
    // up one, and the one past the third goes.
    for (const auto& [file, stem, saves] : step.Backed) {
      // Named again: clang 14 cannot capture a structured binding.
      auto numbered = [&, stem = stem](int number) { return "BACKUP/" + stem + "." + std::to_string(number); };
      for (int number = 3; number > saves; --number)
        if (before.contains(numbered(number - saves))) expected[numbered(number)] = before.at(numbered(number - saves));
      expected[numbered(saves)] = before.at(file);
      for (int number = 1; number < saves; ++number) expected[numbered(number)] = after.at(file);
      expected[file] = after.at(file);                                 // the change itself, which other tests check
      if (stem != "3RDPARTY") expected[numbered(0)] = after.at(file);  // the settings as written
    }
    if (std::string_view(step.Name) == "install") expected["lord/Lognow.txt"] = after.at("lord/Lognow.txt");
    EXPECT_EQ(after, expected);
    if (!step.Listing.empty()) listing = step.Listing;
    EXPECT_EQ(Joined(Listing(run)), Joined(listing));
  }
}

// A dry run prints what the real run prints, then what would change, and
// changes nothing.
TEST(NumberedBackups, DryRunsTellWhatWouldChange) {
  struct Case {
    CommandId Command;
    std::vector<std::string> Arguments;
    std::string Out;
  };
  ProgramRun run;
  WriteBoard(run);
  const std::string list = (run.WorkDir() / "lord/3rdparty.dat").string();
  const std::string news = (run.WorkDir() / "lord/Lognow.txt").string();
  const Case cases[] = {
      {CommandId::Set,
       {"horse-cost=5", "max-bank-gems=9"},
       "horse-cost=5\nmax-bank-gems=9\ndry run: " + (run.WorkDir() / "TC.Cfg").string() +
           " would change:\nhorse-cost=5\ndry run: " + (run.WorkDir() / "tcbank.cfg").string() +
           " would change:\nmax-bank-gems=9\ndry run: nothing changed\n"},
      {CommandId::Install,
       {},
       "Examining 3RDPARTY.DAT file....\nTamberlyncitadel has been successfully installed.\ndry run: " + list +
           " would change:\n+ MOD\\TC.EXE *\n+ `0Tamberlyncitadel!\ndry run: " + news +
           " would gain at its end:\n+ `.  `!Warriors have spotted `0Tamberlyncitadel`! outside the town!\n"
           "+ `.                                `2-`0=`2-`0=`2-`0=`2-\ndry run: nothing changed\n"},
      {CommandId::Uninstall,
       {},
       "Examining 3RDPARTY.DAT file....\nTamberlyncitadel has not yet been installed.\ndry run: " + list +
           " would keep its lines\ndry run: nothing changed\n"},
  };
  const std::map<std::string, Kept> before = Files(run);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Out);
    const CommandResult result = RunWith(run, c.Command, c.Arguments, {true, false, DefaultBackupsKept});
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Out, c.Out);
    EXPECT_EQ(Files(run), before);
    EXPECT_FALSE(fs::exists(run.WorkDir() / "BACKUP"));
  }
  // Where install would create the list, it would hold the entry alone.
  fs::remove(run.WorkDir() / "lord/3rdparty.dat");
  const CommandResult fresh = RunWith(run, CommandId::Install, {}, {true, false, DefaultBackupsKept});
  EXPECT_EQ(fresh.ExitCode, 0) << fresh.Err;
  EXPECT_NE(fresh.Out.find("dry run: " + list + " would be created:\n+ MOD\\TC.EXE *\n+ `0Tamberlyncitadel!\n"),
            std::string::npos)
      << fresh.Out;
  EXPECT_FALSE(fs::exists(run.WorkDir() / "lord/3rdparty.dat"));
  // A refusal is the real run's.
  const CommandResult refused = RunWith(run, CommandId::Set, {"horse-cost=x"}, {true, false, DefaultBackupsKept});
  EXPECT_EQ(refused.ExitCode, UsageExitCode);
  EXPECT_EQ(refused.Out, "");
}

// Lord's list is every module's: a restore that would drop another
// module's lines names them and changes nothing, unless forced; a restore
// is itself backed up and can be undone.
TEST(NumberedBackups, RestoreKeepsOtherModulesLinesUnlessForced) {
  ProgramRun run;
  WriteBoard(run);
  ASSERT_EQ(RunIn(run, CommandId::Install).ExitCode, 0);  // backup 1: Other
  const std::string installed = Other + Entry;
  const std::string third = "C:\\THIRD\\T.EXE *\r\n`2Third!\r\n";
  run.WriteFile("lord/3rdparty.dat", installed + third);  // another module installed since
  const std::map<std::string, Kept> before = Files(run);

  const CommandResult refused = RunIn(run, CommandId::Restore, {"3RDPARTY.DAT"});
  EXPECT_EQ(refused.ExitCode, 1);
  EXPECT_EQ(refused.Err, "igmsetup: restoring " + (run.WorkDir() / "lord/3rdparty.dat").string() + " from backup 1 (" +
                             (run.WorkDir() / "BACKUP/3RDPARTY.1").string() +
                             ") would drop these lines, which are not this module's:\n"
                             "  C:\\THIRD\\T.EXE *\n  `2Third!\n"
                             "igmsetup: nothing changed; --force restores it all the same\n");
  EXPECT_EQ(Files(run), before);

  const CommandResult forced = RunWith(run, CommandId::Restore, {"3rdparty.dat", "1"}, {false, true, 5});
  EXPECT_EQ(forced.ExitCode, 0) << forced.Err;
  EXPECT_EQ(forced.Out, "Restored " + (run.WorkDir() / "lord/3rdparty.dat").string() + " from backup 1 (" +
                            (run.WorkDir() / "BACKUP/3RDPARTY.1").string() +
                            "); what it held is now backup 1:\n- mod\\TC.EXE *\n- `0Tamberlyncitadel!\n"
                            "- C:\\THIRD\\T.EXE *\n- `2Third!\n");
  EXPECT_EQ(run.ReadFile("lord/3rdparty.dat"), Other);
  EXPECT_EQ(KeptAt(run.WorkDir() / "lord/3rdparty.dat")->Mode, 0604u) << "the file's mode is kept";
  EXPECT_EQ(run.ReadFile("BACKUP/3RDPARTY.1"), installed + third);

  // Undone: backup 1 is what the restore replaced.
  const CommandResult undone = RunIn(run, CommandId::Restore, {"3rdparty.dat"});
  EXPECT_EQ(undone.ExitCode, 0) << undone.Err;
  EXPECT_EQ(run.ReadFile("lord/3rdparty.dat"), installed + third);

  // TC.Cfg: the settings that differ, as set prints them.
  ASSERT_EQ(RunIn(run, CommandId::Set, {"horse-cost=7", "inn-cost=3"}).ExitCode, 0);
  const CommandResult config = RunIn(run, CommandId::Restore, {"TC.CFG"});
  EXPECT_EQ(config.ExitCode, 0) << config.Err;
  EXPECT_EQ(config.Out, "Restored " + (run.WorkDir() / "TC.Cfg").string() + " from backup 1 (" +
                            (run.WorkDir() / "BACKUP/TC_CFG.1").string() +
                            "); what it held is now backup 1:\nhorse-cost=2000\ninn-cost=0\n");
  EXPECT_EQ(run.ReadFile("TC.Cfg"), ConfigFile("LORD\\", "MOD\\", {"2000"}));

  // tcbank.cfg: its limits.
  ASSERT_EQ(RunIn(run, CommandId::Set, {"max-bank-gems=42"}).ExitCode, 0);
  const CommandResult bank = RunIn(run, CommandId::Restore, {"TCBANK"});
  EXPECT_EQ(bank.ExitCode, 0) << bank.Err;
  EXPECT_EQ(bank.Out, "Restored " + (run.WorkDir() / "tcbank.cfg").string() + " from backup 1 (" +
                          (run.WorkDir() / "BACKUP/TCBANK.1").string() +
                          "); what it held is now backup 1:\nmax-bank-gems=2\n");
  EXPECT_EQ(run.ReadFile("tcbank.cfg"), Bank);
  const CommandResult missing = RunIn(run, CommandId::Restore, {"tcbank.cfg", "3"});
  EXPECT_EQ(missing.ExitCode, MissingFileExitCode);
  EXPECT_EQ(missing.Err, "igmsetup: no backup 3 of tcbank.cfg in " + (run.WorkDir() / "BACKUP").string() +
                             "; igmsetup backups lists them\n");
}

// A backup that cannot be made, at any of its steps (a full disk, a
// directory that cannot be written, a failing flush or rename), stops the
// replacement with the run-time error, in set, install, uninstall and a
// screen's save alike: the file stays the old one and the backups as they
// were, and no copy is left behind.
TEST(NumberedBackups, FailedBackupChangesNothing) {
  struct Fault {
    const char* Name;
    int Err;
    const char* Code;  // the run-time error's number
  };
  const Fault faults[] = {
      {"a full disk", ENOSPC, "101"},
      {"a read-only backup directory", EROFS, "150"},
      {"a directory the board's user cannot write", EACCES, "005"},
      {"a failing disk", EIO, "10"},  // 100 reading the file, 101 writing its backup
  };
  struct Replacement {
    const char* Name;
    std::function<CommandResult(ProgramRun&)> Run;
    const char* Location;  // empty: on the screen
  };
  const Replacement replacements[] = {
      {"set", [](ProgramRun& run) { return RunIn(run, CommandId::Set, {"horse-cost=3"}); }, "SaveModuleConfig"},
      {"install", [](ProgramRun& run) { return RunIn(run, CommandId::Install); }, "InstallModule"},
      {"uninstall",
       [](ProgramRun& run) {
         run.WriteFile("lord/3rdparty.dat", Other + Entry);
         return RunIn(run, CommandId::Uninstall);
       },
       "RemoveModule"},
      {"the configuration screen's save",
       [](ProgramRun& run) {
         return CommandResult{"", "", RunScreen(run, "C\rC7\r0")};
       },
       ""},
  };
  for (const Replacement& replacement : replacements)
    for (const Fault& fault : faults)
      // Every step of the backup in turn, until one more step than it has.
      for (int step = 1;; ++step) {
        SCOPED_TRACE(std::string(replacement.Name) + ", " + fault.Name + " at step " + std::to_string(step));
        ProgramRun run;
        WriteBoard(run);
        ASSERT_EQ(RunIn(run, CommandId::Set, {"horse-cost=1"}).ExitCode, 0);
        ASSERT_EQ(RunIn(run, CommandId::Set, {"horse-cost=2"}).ExitCode, 0);
        const std::map<std::string, Kept> before = Files(run);
        InjectFileFault(FileOp::Backup, step, fault.Err);
        const CommandResult result = replacement.Run(run);
        ClearFileFaults();
        if (result.ExitCode == 0) {
          EXPECT_GT(step, 4);
          break;
        }
        const std::string code(fault.Code);
        if (code == "10") {
          EXPECT_TRUE(result.ExitCode == 100 || result.ExitCode == 101) << result.ExitCode;
        } else {
          EXPECT_EQ(result.ExitCode, std::stoi(code));
        }
        if (*replacement.Location) {
          EXPECT_TRUE(result.Err.starts_with("Runtime error " + std::string(fault.Code)) &&
                      result.Err.find(" at " + std::string(replacement.Location) + ".\n") != std::string::npos)
              << result.Err;
        }
        std::map<std::string, Kept> now = Files(run), expected = before;
        if (std::string_view(replacement.Name) == "uninstall") expected["lord/3rdparty.dat"].Bytes = Other + Entry;
        EXPECT_EQ(now, expected);
        for (const auto& entry : fs::directory_iterator(run.WorkDir() / "BACKUP"))
          EXPECT_TRUE(
              std::regex_match(entry.path().filename().string(), std::regex("TC_CFG\\.[012]|TCBANK\\.0|INDEX\\.TXT")))
              << entry.path();
        ASSERT_LT(step, 20);
      }
}

// Where the file system allows, the list's backup is the old list itself,
// which the rename leaves to it, with the time of the backup; elsewhere a
// copy. No backup is ever a second name of the live list, which an editor
// saving in place would change: not after a replacement that failed, and
// not after a run killed before its rename, whose link the next backup
// removes.
TEST(NumberedBackups, TheListsBackupIsTheOldListAndNeverTheLiveOne) {
  struct Case {
    const char* Name;
    std::function<void(ProgramRun&)> Before;
    FileOp FaultOp;
    int FaultErr;
    bool Installed, OldFileKept;
  };
  const Case cases[] = {
      {"a plain install", [](ProgramRun&) {}, FileOp::Count, 0, true, true},
      {"a link the system refuses", [](ProgramRun&) {}, FileOp::Backup, EXDEV, true, false},
      {"the list's rename fails", [](ProgramRun&) {}, FileOp::Rename, EIO, false, false},
      {"a killed run's link at number 1",
       [](ProgramRun& run) {
         fs::create_directories(run.WorkDir() / "BACKUP");
         fs::create_hard_link(run.WorkDir() / "lord/3rdparty.dat", run.WorkDir() / "BACKUP/3RDPARTY.1");
       },
       FileOp::Count, 0, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ProgramRun run;
    WriteBoard(run);
    const fs::path list = run.WorkDir() / "lord/3rdparty.dat", one = run.WorkDir() / "BACKUP/3RDPARTY.1";
    const timespec old[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};  // 2001
    ASSERT_EQ(utimensat(AT_FDCWD, list.c_str(), old, 0), 0);
    struct stat before;
    ASSERT_EQ(stat(list.c_str(), &before), 0);
    c.Before(run);
    // The backup's second step is its link; the list's first rename is its own.
    if (c.FaultOp != FileOp::Count) InjectFileFault(c.FaultOp, c.FaultOp == FileOp::Backup ? 2 : 1, c.FaultErr);
    const CommandResult result = RunIn(run, CommandId::Install);
    ClearFileFaults();
    EXPECT_EQ(result.ExitCode == 0, c.Installed) << result.Err;
    EXPECT_EQ(run.ReadFile("lord/3rdparty.dat"),
              c.Installed ? Other + "MOD\\TC.EXE *\r\n`0Tamberlyncitadel!\r\n" : Other);
    struct stat now;
    ASSERT_EQ(stat(list.c_str(), &now), 0);
    if (fs::is_directory(run.WorkDir() / "BACKUP"))
      for (const auto& entry : fs::directory_iterator(run.WorkDir() / "BACKUP")) {
        struct stat info;
        ASSERT_EQ(lstat(entry.path().c_str(), &info), 0);
        EXPECT_FALSE(info.st_dev == now.st_dev && info.st_ino == now.st_ino) << entry.path() << " is the live list";
        EXPECT_EQ(info.st_nlink, 1u) << entry.path();
      }
    if (!c.Installed) {
      EXPECT_FALSE(fs::exists(one));
      continue;
    }
    struct stat backup;
    ASSERT_EQ(stat(one.c_str(), &backup), 0);
    EXPECT_EQ(run.ReadFile("BACKUP/3RDPARTY.1"), Other);
    EXPECT_EQ(backup.st_mode & 07777, 0604u);
    EXPECT_EQ(backup.st_ino == before.st_ino, c.OldFileKept);
    EXPECT_GT(backup.st_mtime, before.st_mtime) << "the backup's own time";
    EXPECT_EQ(Listing(run).back().substr(0, 33), "3RDPARTY.DAT  1   TIME       20  ");
    EXPECT_NE(Listing(run).back().find("install"), std::string::npos) << "the index names the run";
  }
}

// A fresh board: a failed first backup leaves no BACKUP directory.
TEST(NumberedBackups, FailedFirstBackupLeavesNoDirectory) {
  ProgramRun run;
  WriteBoard(run);
  InjectFileFault(FileOp::Backup, 2, ENOSPC);
  const CommandResult result = RunIn(run, CommandId::Set, {"horse-cost=3"});
  ClearFileFaults();
  EXPECT_EQ(result.ExitCode, 101);
  EXPECT_EQ(run.ReadFile("TC.Cfg"), ConfigFile("LORD\\", "MOD\\", {"2000"}));
  EXPECT_FALSE(fs::exists(run.WorkDir() / "BACKUP"));
}

// --backups=0 makes none and leaves those there are.
TEST(NumberedBackups, NoneKeptMakesNone) {
  ProgramRun run;
  WriteBoard(run);
  ASSERT_EQ(RunIn(run, CommandId::Set, {"horse-cost=1"}).ExitCode, 0);
  const std::map<std::string, Kept> before = Files(run);
  ASSERT_EQ(RunWith(run, CommandId::Set, {"horse-cost=2"}, {false, false, 0}).ExitCode, 0);
  std::map<std::string, Kept> after = Files(run), expected = before;
  expected["TC.Cfg"] = after.at("TC.Cfg");
  EXPECT_EQ(after, expected);
}

}  // namespace

namespace {

constexpr uid_t BoardUser = 2001;
constexpr gid_t BoardGroup = 2001;

// As root in a board the BBS user owns: the backups are that user's, with
// the files' modes, and links planted in BACKUP are replaced or removed,
// never followed out of the board.
TEST(NumberedBackups, AsRootTheyAreTheBoardsAndLinksThereAreNotFollowed) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root: a board of another user";
  char pattern[] = "/tmp/igmsetup-outside-XXXXXX";
  const fs::path outside = mkdtemp(pattern);
  const fs::path victim = outside / "secret";
  std::ofstream(victim, std::ios::binary) << "secret\n";
  fs::permissions(outside, fs::perms(0755));
  const std::optional<Kept> victimBefore = KeptAt(victim);
  ProgramRun run;
  WriteBoard(run);
  fs::permissions(run.WorkDir().parent_path(), fs::perms(0755));
  fs::create_directory(run.WorkDir() / "BACKUP");
  for (const std::string name : {"TC_CFG.1", "TC_CFG.3", "INDEX.TXT"})
    fs::create_symlink(victim, run.WorkDir() / "BACKUP" / name);
  ASSERT_EQ(lchown(run.WorkDir().c_str(), BoardUser, BoardGroup), 0);
  for (const auto& entry : fs::recursive_directory_iterator(run.WorkDir()))
    ASSERT_EQ(lchown(entry.path().c_str(), BoardUser, BoardGroup), 0);
  // As sudo starts it: the run becomes the board's user first.
  auto asRoot = [&](CommandId command, const std::vector<std::string>& arguments, const CommandOptions& options) {
    return RunStartedByRoot(run.ProgramDir(), [&] { return RunWith(run, command, arguments, options); });
  };
  const CommandResult listed = asRoot(CommandId::Restore, {"TC.Cfg", "3"}, {});
  EXPECT_EQ(listed.ExitCode, MissingFileExitCode) << "a link is no backup";

  const std::optional<Kept> original = KeptAt(run.WorkDir() / "TC.Cfg");
  for (const char* cost : {"horse-cost=1", "horse-cost=2", "horse-cost=3"})
    ASSERT_EQ(asRoot(CommandId::Set, {cost}, {false, false, 2}).ExitCode, 0);
  EXPECT_EQ(KeptAt(victim), victimBefore);
  EXPECT_EQ(std::distance(fs::directory_iterator(outside), {}), 1) << "a file made beside the victim";
  fs::remove_all(outside);

  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(run.WorkDir() / "BACKUP")) {
    names.insert(entry.path().filename().string());
    EXPECT_FALSE(entry.is_symlink()) << entry.path();
    struct stat info;
    ASSERT_EQ(lstat(entry.path().c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, BoardUser) << entry.path();
    EXPECT_EQ(info.st_gid, BoardGroup) << entry.path();
  }
  EXPECT_EQ(names, (std::set<std::string>{"INDEX.TXT", "TC_CFG.0", "TC_CFG.1", "TC_CFG.2"}));
  Kept second = *original;
  second.Bytes = ConfigFile("LORD\\", "MOD\\", {"1"});
  EXPECT_EQ(KeptAt(run.WorkDir() / "BACKUP/TC_CFG.2"), second) << "bytes, mode 0640 and owner kept";
}

}  // namespace

namespace {

std::string FindingAbout(const std::string& out, const std::string& part) {
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);)
    if (line.find(part) != std::string::npos)
      return std::regex_replace(line, std::regex("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d"), "TIME");
  return "(none about " + part + ")";
}

// check counts the backups and gives the newest's time; a backup directory
// that cannot be written is an ERROR, since every save would stop.
TEST(NumberedBackups, CheckReportsThem) {
  ProgramRun run;
  WriteBoard(run);
  const std::string dir = (run.WorkDir() / "BACKUP").string();
  EXPECT_EQ(FindingAbout(RunIn(run, CommandId::Check).Out, "BACKUP"),
            "OK: no backups yet in " + dir + ": each save keeps the file it replaces there");
  ASSERT_EQ(RunIn(run, CommandId::Set, {"horse-cost=1"}).ExitCode, 0);
  EXPECT_EQ(FindingAbout(RunIn(run, CommandId::Check).Out, "BACKUP"),
            "OK: 2 backups in " + dir + ", the newest made TIME (igmsetup backups lists them)");
  fs::remove_all(dir);
  run.WriteFile("BACKUP", "not a directory");
  const CommandResult check = RunIn(run, CommandId::Check);
  EXPECT_EQ(check.ExitCode, CheckFailedExitCode);
  EXPECT_EQ(FindingAbout(check.Out, "BACKUP"),
            "ERROR: " + dir + " is not a directory that " + std::string(getpwuid(geteuid())->pw_name) +
                " can write: no backup can be made, and every save stops with a run-time error");
  const CommandResult set = RunIn(run, CommandId::Set, {"horse-cost=2"});
  EXPECT_EQ(set.ExitCode, 5);
  EXPECT_EQ(run.ReadFile("TC.Cfg"), ConfigFile("LORD\\", "MOD\\", {"1"}));
}

// The kit delivers TC.Dfl and TCBANK.Dfl: where the module has no TC.Cfg
// or tcbank.cfg, the screen at its start and the commands that work on the
// settings make them from those, and never replace one that is there; a
// look (check, backups) or a dry run makes none.
TEST(DeliveredSettings, MadeWhereMissingAndNeverReplaced) {
  const std::string delivered = ConfigFile("", "", {"500"}), deliveredBank = "9\r\n9\r\n9\r\n9\r\n9\r\n9\r\n";
  for (const CommandId look : {CommandId::Check, CommandId::Backups}) {
    ProgramRun run;
    run.WriteFile("TC.Dfl", delivered);
    run.WriteFile("TCBANK.Dfl", deliveredBank);
    const CommandResult looked = RunIn(run, look);
    if (look == CommandId::Check) {
      EXPECT_NE(looked.Out.find("ERROR: TC.Cfg not found in " + run.ProgramDir().string() +
                                "/: every setting is empty; igmsetup show (or the screen) makes it from TC.Dfl\n"),
                std::string::npos)
          << looked.Out;
    }
    RunWith(run, CommandId::Set, {"horse-cost=1"}, {true, false, DefaultBackupsKept});
    EXPECT_FALSE(fs::exists(run.WorkDir() / "TC.Cfg"));
    EXPECT_FALSE(fs::exists(run.WorkDir() / "tcbank.cfg"));
  }
  ProgramRun run;
  run.WriteFile("TC.Dfl", delivered);
  run.WriteFile("TCBANK.Dfl", deliveredBank);
  const CommandResult shown = RunIn(run, CommandId::Show, {"horse-cost", "max-bank-money"});
  EXPECT_EQ(shown.Out, "horse-cost=500\nmax-bank-money=9\n");
  EXPECT_EQ(run.ReadFile("TC.Cfg"), delivered);
  EXPECT_EQ(run.ReadFile("tcbank.cfg"), deliveredBank);
  ASSERT_EQ(RunIn(run, CommandId::Set, {"horse-cost=1"}).ExitCode, 0);
  run.WriteFile("TC.Dfl", ConfigFile("", "", {"600"}));
  EXPECT_EQ(RunScreen(run, ""), 0);
  EXPECT_EQ(run.ReadFile("TC.Cfg"), ConfigFile("", "", {"1"}));
  // A module of the screen's: both made at its start.
  ProgramRun screen;
  screen.WriteFile("TC.Dfl", delivered);
  screen.WriteFile("TCBANK.Dfl", deliveredBank);
  EXPECT_EQ(RunScreen(screen, ""), 0);
  EXPECT_EQ(screen.ReadFile("TC.Cfg"), delivered);
  EXPECT_EQ(screen.ReadFile("tcbank.cfg"), deliveredBank);
}

}  // namespace
