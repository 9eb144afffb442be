// Two runs at once on Lord's list, as two real processes: the second waits
// for the first and works on its result, so the list ends holding exactly
// what both runs leave, at whatever moment the second one starts. And the
// game writing its news while installs append theirs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "config/module_config.h"
#include "console/console.h"
#include "console/memory_display.h"
#include "console/program_end.h"
#include "dos/directory_lock.h"
#include "dos/numbered_backups.h"
#include "lord/module_list.h"
#include "lord/module_list_test_helpers.h"

namespace {

namespace fs = std::filesystem;

constexpr int OtherEntries = 50000;  // two lines each
const std::string Alpha = "mod\\ALPHA.EXE *\r\n`0Alpha!\r\n";
const std::string Beta = "mod\\BETA.EXE *\r\n`0Beta!\r\n";

std::string OtherModules(const std::string& extra = "") {
  return module_list_test_helpers::OtherModules(OtherEntries, extra);
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

off_t SizeOf(const fs::path& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 ? info.st_size : -1;
}

// Polls condition until it holds or the deadline has passed.
bool WaitFor(const std::function<bool()>& condition, std::chrono::seconds deadline = std::chrono::seconds(60)) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

// True while some process holds the lock of dir.
bool LockHeld(const fs::path& dir) {
  const int fd = open((dir / LockFileName).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool held = flock(fd, LOCK_SH | LOCK_NB) != 0;
  close(fd);
  return held;
}

// A display that tells the parent, through fd, when the wait note shows.
class NoteWatcher : public MemoryDisplay {
 public:
  explicit NoteWatcher(int fd) : Fd(fd) {}
  void Show(const ConsoleState& console) override {
    MemoryDisplay::Show(console);
    if (RowText(25).starts_with("waiting for another igmsetup")) {
      [[maybe_unused]] const ssize_t written = write(Fd, "n", 1);
    }
  }
  int Fd;
};

void OnEndSignal(int signalNumber) { NotifyEndSignal(signalNumber); }

// The test's own hold of a lock, which a child must not inherit: a lock
// belongs to the open file, which the child would keep open.
int TestsLockFd = -1;

// A child run in dir: installs alpha ('i') or removes beta ('r') and ends
// with the run's exit code. noteFd, when given, hears of the wait note.
pid_t StartRun(const fs::path& dir, char action, int noteFd = -1) {
  const pid_t child = fork();
  if (child != 0) return child;
  if (TestsLockFd >= 0) close(TestsLockFd);
  if (chdir(dir.c_str()) != 0) _exit(90);
  struct sigaction action_ = {};
  action_.sa_handler = OnEndSignal;  // as the terminal's handlers: a flag, no restart
  sigaction(SIGTERM, &action_, nullptr);
  NoteWatcher screen(noteFd);
  const int code = RunWithExitSteps([&] {
    ConsoleStart(screen);
    ModuleConfig.RedDragonDir = "lord";
    ModuleConfig.ModuleDir = "mod";
    if (action == 'i')
      InstallModule("ALPHA.EXE *", "`0Alpha!");
    else
      RemoveModule("BETA.EXE *", "`0Beta!");
  });
  _exit(code);
}

int ExitCodeOf(pid_t child) {
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

class ModuleListConcurrency : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/igmsetup-concurrent-XXXXXX";
    Root = mkdtemp(pattern);
    fs::create_directories(Root / "lord");
    fs::create_directories(Root / "mod");
    std::ofstream(Root / "mod/ALPHA.EXE").put('x');
    std::ofstream(Root / "mod/BETA.EXE").put('x');
    // Beta stands in the middle of the list; alpha is not there yet.
    Before = OtherModules(Beta);
    After = OtherModules() + Alpha;
  }
  void TearDown() override { fs::remove_all(Root); }
  void WriteList() const { std::ofstream(List(), std::ios::binary) << Before; }
  fs::path List() const { return Root / "lord/3rdparty.dat"; }
  fs::path Root;
  std::string Before, After;
};

// The second run starts at once, while the first holds the lock, while its
// copy is being written, or after its rename; either run may be the first.
TEST_F(ModuleListConcurrency, TwoRunsBothLeaveTheirChange) {
  const fs::path temp = Root / "lord/3rdparty.tmp";
  struct Moment {
    const char* Name;
    std::function<bool()> Came;
  };
  const Moment moments[] = {
      {"at once", [] { return true; }},
      {"while the first holds the lock", [&] { return LockHeld(Root / "lord"); }},
      {"while the first writes its copy", [&] { return SizeOf(temp) > 0; }},
      {"after the first replaced the list", [&] { return SizeOf(List()) != off_t(Before.size()); }},
  };
  for (const Moment& m : moments) {
    for (const char* order : {"ir", "ri"}) {
      int came = 0;
      for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(std::string(m.Name) + ", first " + order[0] + ", round " + std::to_string(round));
        WriteList();
        const pid_t first = StartRun(Root, order[0]);
        came += WaitFor(m.Came, std::chrono::seconds(20));
        const pid_t second = StartRun(Root, order[1]);
        EXPECT_EQ(ExitCodeOf(first), 0);
        EXPECT_EQ(ExitCodeOf(second), 0);
        const std::string list = ReadBytes(List());
        EXPECT_EQ(list.size(), After.size());
        EXPECT_TRUE(list == After) << "the list lost a run's change";
        EXPECT_FALSE(fs::exists(temp));
        EXPECT_FALSE(fs::exists(Root / "lord" / LockFileName)) << "the lock file is left";
      }
      EXPECT_GT(came, 0) << m.Name << " never came";
    }
  }
}

// A run that finds the lock held waits, shows that it waits, and goes on
// when the lock is free; SIGTERM ends the wait, and the list is untouched.
TEST_F(ModuleListConcurrency, WaitingRunShowsItAndEndsOnSignal) {
  WriteList();
  const int lockFd = TestsLockFd = open((Root / "lord" / LockFileName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_EQ(flock(lockFd, LOCK_EX), 0);
  int note[2];
  ASSERT_EQ(pipe(note), 0);
  auto noteShown = [&] {
    pollfd ready = {note[0], POLLIN, 0};
    char byte;
    return poll(&ready, 1, 60000) == 1 && read(note[0], &byte, 1) == 1;
  };

  const pid_t ended = StartRun(Root, 'i', note[1]);
  ASSERT_TRUE(noteShown()) << "no wait note";
  kill(ended, SIGTERM);
  EXPECT_EQ(ExitCodeOf(ended), 128 + SIGTERM);
  EXPECT_EQ(ReadBytes(List()), Before);

  const pid_t waiting = StartRun(Root, 'i', note[1]);
  ASSERT_TRUE(noteShown()) << "no wait note";
  EXPECT_EQ(ReadBytes(List()), Before) << "changed while another run holds the lock";
  // Released as a finished holder releases it: the name goes first.
  unlink((Root / "lord" / LockFileName).c_str());
  close(lockFd);
  TestsLockFd = -1;
  EXPECT_EQ(ExitCodeOf(waiting), 0);
  EXPECT_EQ(ReadBytes(List()), Before + Alpha);
  close(note[0]);
  close(note[1]);
}

// Another module's installer appends its entries to the list in place, one
// open and write at a time and without the lock, while installs and
// uninstalls replace the list in a loop: every one of its entries is
// there once at the end, whole. A run that finds the list changing on
// every try ends with its clear error, and changes nothing.
TEST_F(ModuleListConcurrency, AnInstallerAppendingMeanwhileLosesNoEntry) {
  constexpr int Rounds = 150;
  const auto timeLimit = std::chrono::steady_clock::now() + std::chrono::seconds(8);
  std::ofstream(List(), std::ios::binary) << module_list_test_helpers::OtherModules(200, "");
  int stop[2], told[2];
  ASSERT_EQ(pipe(stop), 0);
  ASSERT_EQ(pipe(told), 0);
  const pid_t installer = fork();
  if (installer == 0) {
    char entry[64];
    pollfd stopped = {stop[0], POLLIN, 0};
    int n = 0;
    for (; poll(&stopped, 1, 0) == 0; ++n) {
      const int length = std::snprintf(entry, sizeof entry, "X%05d.EXE *\r\n`0X%05d\r\n", n, n);
      const int fd = open(List().c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
      if (fd < 0 || write(fd, entry, size_t(length)) != length) _exit(2);
      close(fd);
      const timespec pace = {0, 2000000};
      nanosleep(&pace, nullptr);
    }
    if (write(told[1], &n, sizeof n) != sizeof n) _exit(3);
    _exit(0);
  }
  MemoryDisplay screen;
  const fs::path before = fs::current_path();
  fs::current_path(Root);
  int runs = 0, gaveUp = 0;
  // No backups: they would only slow the loop.
  const int backupsKept = std::exchange(Backups.Keep, 0);
  for (int round = 0; round < Rounds && std::chrono::steady_clock::now() < timeLimit; ++round) {
    for (const bool install : {true, false}) {
      const int code = RunWithExitSteps([&] {
        ConsoleStart(screen);
        ModuleConfig.RedDragonDir = "lord";
        ModuleConfig.ModuleDir = "mod";
        if (install)
          InstallModule("ALPHA.EXE *", "`0Alpha!");
        else
          RemoveModule("ALPHA.EXE *", "`0Alpha!");
      });
      ++runs;
      gaveUp += code == 1;
      EXPECT_TRUE(code == 0 || code == 1) << code;
    }
  }
  Backups.Keep = backupsKept;
  fs::current_path(before);
  ASSERT_EQ(write(stop[1], "s", 1), 1);
  int appended = 0;
  ASSERT_EQ(read(told[0], &appended, sizeof appended), ssize_t(sizeof appended));
  EXPECT_EQ(ExitCodeOf(installer), 0);
  EXPECT_GE(runs, 40);
  EXPECT_LT(gaveUp, runs / 2);
  const std::string text = ReadBytes(List());
  int lost = 0;
  for (int n = 0; n < appended; ++n) {
    char entry[64];
    static_cast<void>(std::snprintf(entry, sizeof entry, "X%05d.EXE *\r\n`0X%05d\r\n", n, n));
    const size_t at = text.find(entry);
    lost += at == std::string::npos;
    EXPECT_TRUE(at == std::string::npos || text.find(entry, at + 1) == std::string::npos) << entry << " twice";
  }
  EXPECT_EQ(lost, 0) << "of " << appended << " entries, in " << runs << " runs, " << gaveUp << " given up";
  for (int fd : {stop[0], stop[1], told[0], told[1]}) close(fd);
}

// The game appends to its news while installs run: each install's news go
// behind whatever the game has written meanwhile, and every game line
// stays whole, in its order.
TEST_F(ModuleListConcurrency, GameNewsWrittenMeanwhileStayWhole) {
  constexpr int Installs = 300;
  const fs::path news = Root / "lord/Lognow.txt";
  std::ofstream(news).flush();
  std::ofstream(Root / "mod/TC.EXE").put('x');
  int stop[2];
  ASSERT_EQ(pipe(stop), 0);
  const pid_t game = fork();
  if (game == 0) {
    // One write a line, in append mode, at a busy game's pace.
    const int fd = open(news.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    char line[32];
    pollfd stopped = {stop[0], POLLIN, 0};
    for (int n = 0; fd >= 0 && poll(&stopped, 1, 0) == 0; ++n) {
      const int length = std::snprintf(line, sizeof line, "Game line %07d\r\n", n);
      if (write(fd, line, size_t(length)) != length) _exit(2);
      const timespec pace = {0, 20000};
      nanosleep(&pace, nullptr);
    }
    _exit(0);
  }
  ASSERT_TRUE(WaitFor([&] { return SizeOf(news) > 0; })) << "the game never wrote";
  MemoryDisplay screen;
  const fs::path before = fs::current_path();
  fs::current_path(Root);
  const int code = RunWithExitSteps([&] {
    ConsoleStart(screen);
    for (int round = 0; round < Installs; ++round) {
      fs::remove(List());
      ModuleConfig.RedDragonDir = "lord";
      ModuleConfig.ModuleDir = "mod";
      InstallModule("TC.EXE *", "`0Tamberlyncitadel!");
    }
  });
  fs::current_path(before);
  ASSERT_EQ(write(stop[1], "s", 1), 1);
  EXPECT_EQ(ExitCodeOf(game), 0);
  EXPECT_EQ(code, 0);

  const std::string text = ReadBytes(news);
  int gameLines = 0, newsPairs = 0;
  std::string_view previous;
  for (size_t start = 0, end; start < text.size(); start = end + 2) {
    end = text.find("\r\n", start);
    ASSERT_NE(end, std::string::npos) << "the file ends inside a line";
    const std::string_view line = std::string_view(text).substr(start, end - start);
    char expected[32];
    static_cast<void>(std::snprintf(expected, sizeof expected, "Game line %07d", gameLines));
    if (line == expected) {
      ++gameLines;
    } else if (line.starts_with("`.                                `2-")) {
      EXPECT_TRUE(previous.starts_with("`.  `!Warriors have spotted ")) << "the news' two lines apart";
      ++newsPairs;
    } else if (!line.starts_with("`.  `!Warriors have spotted ")) {
      ADD_FAILURE() << "a line lost or broken before \"" << line << "\", after game line " << gameLines - 1;
      break;
    }
    previous = line;
  }
  EXPECT_EQ(newsPairs, Installs);
  EXPECT_GT(gameLines, 0);
  close(stop[0]);
  close(stop[1]);
}

}  // namespace
