// A huge sparse file, as good as endless: reading it holds the processor
// but not the program. Ctrl-C, SIGTERM and SIGHUP end a run inside the
// read, with their exit codes, and a copy in the making is removed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>

#include "config/module_config.h"
#include "console/console.h"
#include "console/memory_display.h"
#include "console/program_end.h"
#include "lord/module_list.h"

namespace {

namespace fs = std::filesystem;

void OnSignal(int signalNumber) {
  if (signalNumber == SIGINT)
    NotifyBreak();
  else
    NotifyEndSignal(signalNumber);
}

// A file of a terabyte of zeros, or the most this file system allows.
bool MakeSparse(const fs::path& path) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  bool made = false;
  for (off_t size = off_t(1) << 40; !made && size >= (off_t(1) << 32); size >>= 2) made = ftruncate(fd, size) == 0;
  close(fd);
  return made;
}

// Runs body in a child in dir that tells the parent through a pipe when it
// starts, sends it signalNumber then and returns its exit code, or -1 when
// it has not ended within the deadline.
int ExitCodeAfterSignal(const fs::path& dir, int signalNumber, const std::function<void()>& body) {
  int started[2];
  if (pipe(started) != 0) return -2;
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(dir.c_str()) != 0) _exit(90);
    struct sigaction action = {};
    action.sa_handler = OnSignal;  // as the terminal's handlers: a flag, no restart
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaction(s, &action, nullptr);
    // Should the end not come, a copy stops at a write error, not at a full disk.
    static_cast<void>(signal(SIGXFSZ, SIG_IGN));
    const rlimit fileSize = {off_t(256) << 20, off_t(256) << 20};
    setrlimit(RLIMIT_FSIZE, &fileSize);
    MemoryDisplay screen;
    _exit(RunWithExitSteps([&] {
      ConsoleStart(screen);
      [[maybe_unused]] const ssize_t written = write(started[1], "s", 1);
      body();
    }));
  }
  close(started[1]);
  pollfd ready = {started[0], POLLIN, 0};
  char byte;
  if (poll(&ready, 1, 60000) == 1 && read(started[0], &byte, 1) == 1) kill(child, signalNumber);
  close(started[0]);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  int status = 0;
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

class EndlessFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/igmsetup-endless-XXXXXX";
    Dir = mkdtemp(pattern);
  }
  void TearDown() override { fs::remove_all(Dir); }
  fs::path Dir;
};

TEST_F(EndlessFile, EachEndSignalEndsTheReadOfTheConfiguration) {
  ASSERT_TRUE(MakeSparse(Dir / "tc.cfg"));
  for (const auto& [signalNumber, code] : {std::pair{SIGINT, 255}, {SIGTERM, 128 + SIGTERM}, {SIGHUP, 128 + SIGHUP}}) {
    SCOPED_TRACE(strsignal(signalNumber));
    EXPECT_EQ(ExitCodeAfterSignal(Dir, signalNumber, [] { LoadModuleConfig("tc.cfg"); }), code);
  }
}

// Removal copies the list through, line piece by line piece; the end
// leaves the list as it was and no copy.
TEST_F(EndlessFile, SigtermEndsTheCopyOfTheListAndRemovesTheCopy) {
  fs::create_directories(Dir / "lord");
  ASSERT_TRUE(MakeSparse(Dir / "lord/3rdparty.dat"));
  const auto size = fs::file_size(Dir / "lord/3rdparty.dat");
  EXPECT_EQ(ExitCodeAfterSignal(Dir, SIGTERM,
                                [] {
                                  ModuleConfig.RedDragonDir = "lord";
                                  ModuleConfig.ModuleDir = "mod";
                                  RemoveModule("TC.EXE *", "`0Tamberlyncitadel!");
                                }),
            128 + SIGTERM);
  EXPECT_EQ(fs::file_size(Dir / "lord/3rdparty.dat"), size);
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir / "lord"), {}), 1) << "the copy or the lock file is left";
}

}  // namespace
