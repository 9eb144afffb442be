#include "term/crash_restore.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace {

constexpr char Reset[] = "\x1b[0m\x1b[?1049l";

// What the pseudo-terminal's other side has received within a second.
std::string Received(int master) {
  std::string got;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  char chunk[256];
  while (got.size() < sizeof Reset - 1 && std::chrono::steady_clock::now() < deadline) {
    pollfd in = {master, POLLIN, 0};
    if (poll(&in, 1, 100) != 1) continue;
    const ssize_t n = read(master, chunk, sizeof chunk);
    if (n <= 0) break;
    got.append(chunk, static_cast<size_t>(n));
  }
  return got;
}

// A child on a pseudo-terminal takes its modes (raw), the restore armed or
// not, and dies of SIGABRT; how it died, what it left on the terminal.
struct Crash {
  int Signal = 0;
  std::string Bytes;
  tcflag_t LocalModes = 0;
};

Crash CrashOnATerminal(bool armed) {
  Crash crash;
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  EXPECT_GE(master, 0);
  EXPECT_EQ(grantpt(master), 0);
  EXPECT_EQ(unlockpt(master), 0);
  const std::string slaveName = ptsname(master);
  const pid_t child = fork();
  if (child == 0) {
    const rlimit noCore = {0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    const int slave = open(slaveName.c_str(), O_RDWR | O_NOCTTY);
    termios found;
    tcgetattr(slave, &found);
    SetCrashRestore(slave, Reset, slave, found);
    if (!armed) ClearCrashRestore();
    CatchCrash(SIGABRT);
    termios raw = found;
    cfmakeraw(&raw);
    tcsetattr(slave, TCSANOW, &raw);
    static_cast<void>(raise(SIGABRT));
    _exit(0);
  }
  int status = 0;
  EXPECT_EQ(waitpid(child, &status, 0), child);
  crash.Signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  crash.Bytes = Received(master);
  const int slave = open(slaveName.c_str(), O_RDWR | O_NOCTTY);
  termios after = {};
  tcgetattr(slave, &after);
  crash.LocalModes = after.c_lflag;
  close(slave);
  close(master);
  return crash;
}

TEST(CrashRestoreTest, AFaultPutsTheBytesAndModesBackAndDiesOfItsSignal) {
  const Crash crash = CrashOnATerminal(true);
  EXPECT_EQ(crash.Signal, SIGABRT);
  EXPECT_EQ(crash.Bytes, Reset);
  EXPECT_EQ(crash.LocalModes & (ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO));
}

TEST(CrashRestoreTest, OnceClearedAFaultLeavesTheTerminalAlone) {
  const Crash crash = CrashOnATerminal(false);
  EXPECT_EQ(crash.Signal, SIGABRT);
  EXPECT_EQ(crash.Bytes, "");
  EXPECT_EQ(crash.LocalModes & (ICANON | ECHO), 0U);
}

}  // namespace
