// Failures and crashes in the middle of install and removal: Lord's list is
// always, byte for byte, either the old list or the new one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <thread>

#include "config/module_config.h"
#include "console/console.h"
#include "console/program_end.h"
#include "dos/file_ops.h"
#include "lord/module_list.h"
#include "lord/module_list_test_helpers.h"

namespace {

using namespace module_list_test_helpers;

constexpr FileOp ListOps[] = {FileOp::Open, FileOp::Read, FileOp::Write, FileOp::Flush, FileOp::Close, FileOp::Rename};
// The news are cut at their end mark before the append.
constexpr FileOp InstallOps[] = {FileOp::Open,  FileOp::Read,   FileOp::Write,    FileOp::Flush,
                                 FileOp::Close, FileOp::Rename, FileOp::Truncate, FileOp::LookUp};

const char* OpName(FileOp op) {
  static const char* const names[] = {"open", "read", "write", "flush", "close", "rename", "truncate", "look-up"};
  return names[static_cast<int>(op)];
}

struct FaultOutcome {
  int ExitCode;
  Bytes List, News, Temp;
  std::string Screen;  // every row, trimmed, one line each
  std::string Row12, Row14;
};

// Runs one command with the nth call of op failing with EIO.
FaultOutcome RunWithFault(char command, const Bytes& list, const Bytes& news, FileOp op, int nth) {
  ProgramRun run;
  run.WriteFile("mod/TC.EXE", "");
  run.WriteFile("lord/readme", "");
  if (list) run.WriteFile("lord/3rdparty.dat", *list);
  if (news) run.WriteFile("lord/Lognow.txt", *news);
  run.Screen.Then([=] { InjectFileFault(op, nth, EIO); });
  PrepareCommand(run, command, "lord", "mod");
  FaultOutcome outcome;
  outcome.ExitCode = run.Run();
  ClearFileFaults();
  outcome.List = ReadIfPresent(run, "lord/3rdparty.dat");
  outcome.News = ReadIfPresent(run, "lord/Lognow.txt");
  outcome.Temp = ReadIfPresent(run, "lord/3rdparty.tmp");
  for (int row = 1; row <= 25; ++row) outcome.Screen += TrimmedRow(run.Screen, row) + "\n";
  outcome.Row12 = TrimmedRow(run.Screen, 12);
  outcome.Row14 = TrimmedRow(run.Screen, 14);
  return outcome;
}

// Fails the 1st, 2nd, ... call of op until a run no longer meets the fault;
// check sees each outcome. Returns how many runs ended on the fault.
int FailEachCallInTurn(char command, const Bytes& list, const Bytes& news, FileOp op,
                       const std::function<bool(const FaultOutcome&)>& check) {
  int failures = 0;
  for (int nth = 1;; ++nth) {
    SCOPED_TRACE(std::string(OpName(op)) + " call " + std::to_string(nth));
    const FaultOutcome outcome = RunWithFault(command, list, news, op, nth);
    if (outcome.ExitCode != ScriptExhausted) ++failures;
    if (check(outcome)) break;  // the fault was never met
    if (nth == 20) {
      ADD_FAILURE() << "the fault is still met at call " << nth;
      break;
    }
  }
  return failures;
}

// Every failing file operation stops with the list unchanged; only the news
// may meet a fault after the install, and they are then left as they were,
// end mark and all.
TEST(InstallModuleFaults, ListUnchanged) {
  const Bytes news = "Old news\r\n\x1a";
  const std::string newsAfter = "Old news\r\n" + News;
  struct Fixture {
    const char* Name;
    Bytes Old;
    std::string New;
  };
  const Fixture fixtures[] = {
      {"list present", "OTHER.EXE\r\n" + LongLine, "OTHER.EXE\r\n" + LongLine + "\r\n" + Entry},
      {"list missing", Absent, Entry},
  };
  for (const Fixture& f : fixtures) {
    for (FileOp op : InstallOps) {
      SCOPED_TRACE(f.Name);
      int newsFaults = 0;
      const int failures = FailEachCallInTurn('I', f.Old, news, op, [&](const FaultOutcome& r) {
        EXPECT_EQ(r.Temp, Absent);
        if (r.ExitCode == ScriptExhausted) {
          EXPECT_EQ(r.List, f.New);
          EXPECT_EQ(r.Row14, Installed);
          EXPECT_TRUE(r.News == news || r.News == newsAfter) << *r.News;
          if (r.News == newsAfter) return true;
          ++newsFaults;
          return false;
        }
        EXPECT_TRUE(r.ExitCode == 100 || r.ExitCode == 101) << r.ExitCode;
        EXPECT_NE(r.Screen.find("Runtime error " + std::to_string(r.ExitCode) + " at InstallModule."),
                  std::string::npos)
            << r.Screen;
        // A missing list may have been created empty before the failure.
        EXPECT_TRUE(r.List == f.Old || (!f.Old && r.List == "")) << r.List.value_or("(absent)");
        EXPECT_EQ(r.News, news);
        return false;
      });
      EXPECT_GT(failures + newsFaults, 0) << OpName(op) << " is never used";
    }
  }
}

// Every failing file operation ends with its message and the list unchanged.
TEST(RemoveModuleFaults, MessageAndListUnchanged) {
  const std::string old = "A\r\n" + Entry + LongLine + "\r\n" + std::string(70000, 'y') + "\r\n";
  const std::string removed = "A\r\n" + LongLine + "\r\n" + std::string(70000, 'y') + "\r\n";
  for (FileOp op : ListOps) {
    const std::string message = op == FileOp::Rename ? "  Error in configuration." : "  Error deleting 3RDPARTY.DAT.";
    const int failures = FailEachCallInTurn('U', old, Absent, op, [&](const FaultOutcome& r) {
      EXPECT_EQ(r.Temp, Absent);
      if (r.ExitCode == ScriptExhausted) {
        EXPECT_EQ(r.List, removed);
        EXPECT_EQ(r.Row14, Removed);
        return true;
      }
      EXPECT_EQ(r.ExitCode, 1);
      EXPECT_EQ(r.Row12, Examining + message);
      EXPECT_EQ(r.List, old);
      return false;
    });
    EXPECT_GT(failures, 0) << OpName(op) << " is never used";
  }
}

// A look-up that fails is never a missing file: removal stops with the
// run-time error (or its own message once the copy has begun), and
// nothing is rewritten.
TEST(RemoveModuleFaults, FailedLookUpIsNoMissingFile) {
  const std::string old = "A\r\n" + Entry;
  const int failures = FailEachCallInTurn('U', old, Absent, FileOp::LookUp, [&](const FaultOutcome& r) {
    EXPECT_EQ(r.Temp, Absent);
    if (r.ExitCode == ScriptExhausted) {
      EXPECT_EQ(r.List, "A\r\n");
      return true;
    }
    EXPECT_EQ(r.List, old);
    EXPECT_EQ(r.Screen.find("not found"), std::string::npos) << r.Screen;
    EXPECT_EQ(r.Screen.find("not yet been installed"), std::string::npos) << r.Screen;
    const bool report = r.Screen.find("Runtime error 100 at ") != std::string::npos ||
                        r.Screen.find("Runtime error 101 at ") != std::string::npos;
    EXPECT_TRUE(r.ExitCode == 1 || (report && (r.ExitCode == 100 || r.ExitCode == 101))) << r.Screen;
    return false;
  });
  EXPECT_GE(failures, 3) << "TC.Cfg, the list and the copy's look-ups";
}

// ---- Killed in the middle ----

constexpr int ListLines = 10000;

std::string OtherModules() { return module_list_test_helpers::OtherModules(ListLines / 2, LongLine + "\r\n"); }

// A child that installs and removes the module over and over until killed.
[[noreturn]] void InstallAndRemoveForever(const std::filesystem::path& dir) {
  if (chdir(dir.c_str()) != 0) _exit(2);
  MemoryDisplay screen;
  const int code = RunWithExitSteps([&] {
    ConsoleStart(screen);
    ModuleConfig.RedDragonDir = "lord";
    ModuleConfig.ModuleDir = "mod";
    for (;;) {
      InstallModule("TC.EXE *", "`0Tamberlyncitadel!");
      RemoveModule("TC.EXE *", "`0Tamberlyncitadel!");
    }
  });
  _exit(code == 0 ? 3 : code);
}

off_t SizeOf(const std::filesystem::path& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 ? info.st_size : -1;
}

// Starts a child and kills it when moment() says so, or after five seconds.
// True when the moment came.
bool KillAt(const std::filesystem::path& dir, const std::function<bool()>& moment) {
  const pid_t child = fork();
  if (child == 0) InstallAndRemoveForever(dir);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  bool came = false;
  while (!(came = moment()) && std::chrono::steady_clock::now() < deadline) {
  }
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status)) << "the child ended by itself with " << WEXITSTATUS(status);
  return came;
}

TEST(ModuleListKilled, TheListIsAlwaysTheOldOrTheNewOne) {
  const std::string without = OtherModules();
  const std::string with = without + Entry;
  const auto root = std::filesystem::temp_directory_path() / ("igmsetup-kill-" + std::to_string(getpid()));
  std::filesystem::create_directories(root / "lord");
  std::filesystem::create_directories(root / "mod");
  { std::ofstream(root / "mod/TC.EXE"); }
  { std::ofstream(root / "lord/3rdparty.dat", std::ios::binary) << without; }
  const auto list = root / "lord/3rdparty.dat", temp = root / "lord/3rdparty.tmp";

  auto checkList = [&](const std::string& when) {
    std::ifstream in(list, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(bytes == without || bytes == with) << when << ": " << bytes.size() << " bytes";
  };

  const off_t withoutSize = static_cast<off_t>(without.size()), withSize = static_cast<off_t>(with.size());
  struct Moment {
    const char* Name;
    std::function<bool(off_t listSizeBefore)> Came;
    bool MustCome;  // the window is wide enough to be caught every time
  };
  const Moment moments[] = {
      {"while the copy is written", [&](off_t) { return SizeOf(temp) > 0 && SizeOf(temp) < withoutSize; }, true},
      {"with the copy complete, before the rename",
       [&](off_t) { return SizeOf(temp) == withoutSize || SizeOf(temp) == withSize; }, false},
      {"right after the list was replaced", [&](off_t before) { return SizeOf(list) != before; }, true},
  };
  for (const Moment& m : moments) {
    int came = 0;
    for (int round = 0; round < 5; ++round) {
      std::filesystem::remove(temp);
      const off_t before = SizeOf(list);
      came += KillAt(root, [&] { return m.Came(before); });
      checkList(m.Name);
    }
    if (m.MustCome) {
      EXPECT_GT(came, 0) << m.Name << " never came";
    }
  }

  // KILL_SEED=n replays a run.
  const char* seedText = std::getenv("KILL_SEED");
  const unsigned seed = seedText ? static_cast<unsigned>(std::strtoul(seedText, nullptr, 10)) : std::random_device{}();
  std::printf("kill delays from seed %u\n", seed);
  SCOPED_TRACE("KILL_SEED=" + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> microseconds(0, 40000);
  for (int round = 0; round < 40; ++round) {
    const int delay = microseconds(random);
    const auto start = std::chrono::steady_clock::now();
    KillAt(root, [&] { return std::chrono::steady_clock::now() - start > std::chrono::microseconds(delay); });
    checkList("killed after " + std::to_string(delay) + " us");
  }
  std::filesystem::remove_all(root);
}

}  // namespace
