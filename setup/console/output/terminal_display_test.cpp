/*
 * Runs a TerminalDisplay on one end of a pseudo-terminal while the test plays the terminal at the
 * other: bytes written to Master arrive as keys, and what the display writes is read back from
 * Master. The fixture records the terminal settings and the signal mask before a display exists,
 * so tests can compare the settings afterwards and TearDown can put the mask back. A display is
 * given Slave itself, or a dup of it where the test still needs Slave once that display is gone.
 */
#include "console/output/terminal_display.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>

#include "console/output/terminal_farewell.h"

namespace {

// The display on the far side of a pseudo-terminal whose near side the test holds.
class TerminalDisplayTest : public testing::Test {
 protected:
  void SetUp() override {
    // O_NOCTTY keeps the pair from becoming the test process's controlling terminal. The far end
    // can be opened only after grantpt and unlockpt.
    Master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(Master, 0);
    ASSERT_EQ(grantpt(Master), 0);
    ASSERT_EQ(unlockpt(Master), 0);
    Slave = open(ptsname(Master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(Slave, 0);
    ASSERT_EQ(tcgetattr(Slave, &Before), 0);
    // With a null new set the first argument is ignored: this just reads the mask.
    sigprocmask(SIG_SETMASK, nullptr, &Mask);
  }

  // The display's end holds back the ending signals, as a program does that
  // ends next; the tests' process goes on, and the children it starts later
  // must get their signals.
  void TearDown() override {
    // Master is -1 if it never opened or a test closed it already; a second close could hit a
    // reused descriptor number.
    if (Master >= 0) close(Master);
    sigprocmask(SIG_SETMASK, &Mask, nullptr);
  }

  void Send(std::string_view bytes) {
    ASSERT_EQ(write(Master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  // Everything written to the terminal so far.
  std::string Received() {
    std::string out;
    char bytes[4096];
    // A zero timeout makes poll return at once, so the loop ends when nothing is waiting instead
    // of blocking in read.
    for (pollfd fd = {Master, POLLIN, 0}; poll(&fd, 1, 0) > 0 && (fd.revents & POLLIN);) {
      const ssize_t got = read(Master, bytes, sizeof bytes);
      if (got <= 0) break;
      out.append(bytes, static_cast<size_t>(got));
    }
    return out;
  }

  bool SameSettings(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
  }

  int Master = -1, Slave = -1;
  termios Before = {};
  sigset_t Mask = {};
  // Hides the global Console inside the tests, which is why the global one is written ::Console.
  std::unique_ptr<ConsoleState> Console = std::make_unique<ConsoleState>();
};

TEST_F(TerminalDisplayTest, KeysFromTheTerminalWithEscapeAfterTheDelay) {
  TerminalDisplay display(AnsiLook{}, Slave);
  display.Show(*Console);
  EXPECT_FALSE(display.KeyWaiting());
  // Four keys in seven or more bytes: two three-byte sequences, a plain 'a' between them, and a
  // last escape that nothing follows, so only the passing of time tells it from the start of a
  // sequence.
  Send("\x1b[Va\x1b[K\x1b");
  const std::pair<uint8_t, uint8_t> expected[] = {{0, 0x49}, {'a', 0}, {0, 0x4F}, {27, 0}};
  for (const auto& [character, scan] : expected) {
    const KeyPress key = display.TakeKey();
    EXPECT_EQ(key.Char, character);
    EXPECT_EQ(key.Scan, scan);
  }
  EXPECT_FALSE(display.KeyWaiting());
}

TEST_F(TerminalDisplayTest, ATerminalThatGoesAwayEndsTheKeyWait) {
  TerminalDisplay display(AnsiLook{}, Slave);
  display.Show(*Console);
  close(Master);
  Master = -1;
  // The Ctrl-Break entry, with the end asked for as by a hang-up.
  const KeyPress key = display.TakeKey();
  EXPECT_EQ(key.Char, 0);
  EXPECT_EQ(key.Scan, 0);
  // exchange also clears the global, or later tests in this process would find an end still asked
  // for.
  EXPECT_EQ(::Console.EndSignal.exchange(0), SIGHUP);
}

TEST_F(TerminalDisplayTest, RawWhileRunningAndGivenBackAsFound) {
  termios running = {};
  {
    TerminalDisplay display(AnsiLook{}, dup(Slave));
    ASSERT_EQ(tcgetattr(Slave, &running), 0);
    EXPECT_EQ(running.c_lflag & (ICANON | ECHO), 0u);
    EXPECT_NE(running.c_lflag & ISIG, 0u);  // Ctrl-C stays the interrupt key
    EXPECT_EQ(running.c_iflag & ICRNL, 0u);
    Console->Screen[0][0] = Cell{0xFB, 0x0A};
    Console->Screen[1][0] = Cell{0x1B, 0x07};  // an escape byte of content
    Console->CursorY = 2;
    display.Finish(*Console);
    termios after = {};
    ASSERT_EQ(tcgetattr(Slave, &after), 0);
    // Checked while the display still exists: Finish restores the settings, not the destructor.
    EXPECT_TRUE(SameSettings(after, Before));
  }
  const std::string bytes = Received();
  // From the cleared screen's 0x07 to 0x0A only bold and green change, hence 1;32 with no
  // background. Going back to 0x07 needs bold off, which takes a reset and the whole pen: 0;37;40.
  EXPECT_NE(bytes.find("\x1b[1;32m\xfb"), std::string::npos) << testing::PrintToString(bytes);
  // The escape byte shows as a look-alike, and only the output's own sequences start with one.
  EXPECT_NE(bytes.find("\r\n\x1b[0;37;40m<"), std::string::npos) << testing::PrintToString(bytes);
  // CursorY 2 counts from 0 and the sequence from 1, hence 3H.
  const std::string farewell = std::string(TerminalReset()) + "\x1b[3H\x1b[J";
  // Without this the subtraction below could wrap around.
  ASSERT_GE(bytes.size(), farewell.size());
  EXPECT_EQ(bytes.substr(bytes.size() - farewell.size()), farewell);
  close(Slave);
}

TEST_F(TerminalDisplayTest, ACrashGivesTheTerminalBack) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // No core file is left by the deliberate abort.
    const rlimit noCore = {0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    TerminalDisplay display(AnsiLook{}, Slave);
    static_cast<void>(raise(SIGABRT));
    // Reached only if the signal did not kill the child; the normal exit then fails the
    // WIFSIGNALED check.
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGABRT);
  termios after = {};
  ASSERT_EQ(tcgetattr(Slave, &after), 0);
  // The signal ends the child without running destructors, so the restoring must happen during
  // signal handling.
  EXPECT_TRUE(SameSettings(after, Before));
  EXPECT_NE(Received().find(TerminalReset()), std::string::npos);
}

TEST_F(TerminalDisplayTest, SizeFromTheTerminalOrEightyByTwentyFive) {
  // A size of 0 by 0 means the terminal does not know its size.
  winsize size = {};
  ASSERT_EQ(ioctl(Slave, TIOCSWINSZ, &size), 0);
  {
    TerminalDisplay display(AnsiLook{}, dup(Slave));
    EXPECT_EQ(display.TerminalRows(), 25);
    EXPECT_EQ(display.TerminalCols(), 80);
  }
  size.ws_row = 24;
  size.ws_col = 132;
  ASSERT_EQ(ioctl(Slave, TIOCSWINSZ, &size), 0);
  TerminalDisplay display(AnsiLook{}, Slave);
  EXPECT_EQ(display.TerminalRows(), 24);
  EXPECT_EQ(display.TerminalCols(), 132);
}

}  // namespace
