#include "console/tty/tty_io.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "console/console.h"
#include "console/tty/terminal_signals.h"
#include "term/end_signals.h"

namespace {

// Standard input and output on one terminal, as a run without a
// controlling terminal still has them.
bool OneTerminalOnStandardInAndOut() {
  struct stat in, out;
  return isatty(0) && isatty(1) && fstat(0, &in) == 0 && fstat(1, &out) == 0 && in.st_rdev == out.st_rdev;
}

}  // namespace

int OpenTerminal() {
  const int fd = open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (fd >= 0 || !OneTerminalOnStandardInAndOut()) return fd;
  return fcntl(0, F_DUPFD_CLOEXEC, 3);
}

std::string NoTerminalReason() {
  const int fd = OpenTerminal();
  if (fd >= 0) {
    close(fd);
    return {};
  }
  if (isatty(0) || isatty(1))
    return "has no controlling terminal, as under su -c: use su - USER, su --pty or sudo -u USER (or give it "
           "standard input and output on one terminal)";
  return "needs a terminal to run in";
}

namespace {

// A background job stays stopped, as a shell's jobs do, until it is brought
// to the foreground: nothing is drawn on the terminal or set there before.
// An end asked for meanwhile (timeout's signal) ends the program there, with
// nothing yet to clean up; where no shell can bring it to the foreground it
// cannot start.
void WaitForForeground(int ttyFd) {
  for (pid_t foreground; (foreground = tcgetpgrp(ttyFd)) >= 0 && foreground != getpgrp();) {
    if (const int signalNumber = Console.BreakSeen ? SIGINT : Console.EndSignal.load()) {
      RemoveSignalHandlers();
      std::exit(128 + signalNumber);
    }
    if (!StopCanBeContinued())
      FailToStart("is in the background of its terminal, where no shell can bring it to the foreground");
    StopHere(SIGTTOU);
  }
}

// Once a break or an end signal has come, a terminal that has stopped
// reading (a stalled session, Scroll Lock) may not keep the program from
// ending: what it does not take within the bound is given up.
constexpr uint64_t EndingWriteNs = 500'000'000;

bool EndAsked() { return Console.Ending || Console.BreakSeen || Console.EndSignal; }

// Every signal but those of a fault, which cannot wait.
sigset_t WaitableSignals() {
  sigset_t set;
  sigfillset(&set);
  for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS}) sigdelset(&set, fault);
  return set;
}

// Waits for room at fd with the signals let in, so that one that came
// before the wait ends it at once; false once the end's bound has passed.
bool WaitForRoom(int fd, const sigset_t& open, uint64_t& giveUpAt) {
  const bool ending = EndAsked();
  if (ending && giveUpAt == 0) giveUpAt = MonotonicNs() + EndingWriteNs;
  timespec timeout = {};
  if (ending) {
    const uint64_t now = MonotonicNs();
    if (now >= giveUpAt) return false;
    timeout = {static_cast<time_t>((giveUpAt - now) / 1'000'000'000),
               static_cast<long>((giveUpAt - now) % 1'000'000'000)};
  }
  pollfd out = {fd, POLLOUT, 0};
  if (ppoll(&out, 1, ending ? &timeout : nullptr, &open) < 0 && errno != EINTR) return false;
  return (out.revents & (POLLERR | POLLHUP | POLLNVAL)) == 0;
}

}  // namespace

termios FoundModes(int ttyFd) {
  if (ttyFd >= 0) WaitForForeground(ttyFd);
  termios found = {};
  if (ttyFd < 0) FailToStart(NoTerminalReason());
  if (tcgetattr(ttyFd, &found) != 0) FailToStart("needs a terminal to run in");
  return found;
}

void FreeControlKeys(termios& modes) {
  modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
  modes.c_lflag &= ~static_cast<tcflag_t>(IEXTEN);
}

void StopWithModes(int ttyFd, const termios& found) {
  tcsetattr(ttyFd, TCSADRAIN, &found);
  StopHere(SIGTSTP);
}

void GiveTerminalBack(int ttyFd, const termios& found, const std::string& farewell) {
  WriteAll(ttyFd, farewell);
  // Waiting for the output to drain would wait for ever on a stalled terminal.
  tcsetattr(ttyFd, EndAsked() ? TCSANOW : TCSADRAIN, &found);
  // The program is ending already, with the terminal given back: a signal
  // from here on would only end it by its default instead of its exit code.
  const sigset_t late = EndingSignalSet();
  sigprocmask(SIG_BLOCK, &late, nullptr);
  RemoveSignalHandlers();
}

uint64_t MonotonicNs() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1'000'000'000 + static_cast<uint64_t>(now.tv_nsec);
}

void WriteAll(int fd, const std::string& bytes) {
  // Written without blocking, and the signals held back outside the wait
  // for room: the wait alone decides how long the terminal may take.
  static uint64_t giveUpAt = 0;
  const sigset_t held = WaitableSignals();
  sigset_t open;
  sigprocmask(SIG_BLOCK, &held, &open);
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
    if (written > 0)
      done += static_cast<size_t>(written);
    else if (written == 0 || (errno != EINTR && errno != EAGAIN) || !WaitForRoom(fd, open, giveUpAt))
      break;
  }
  if (flags >= 0) fcntl(fd, F_SETFL, flags);
  sigprocmask(SIG_SETMASK, &open, nullptr);
}

void SleepThrough(uint64_t ns, const std::function<void(const timespec*)>& wait) {
  const uint64_t deadline = MonotonicNs() + ns;
  for (uint64_t now = MonotonicNs(); now < deadline; now = MonotonicNs()) {
    const uint64_t left = deadline - now;
    const timespec timeout = {static_cast<time_t>(left / 1'000'000'000), static_cast<long>(left % 1'000'000'000)};
    wait(&timeout);
  }
}

void FailToStart(const std::string& why) {
  RemoveSignalHandlers();
  const std::string message = "igmsetup: " + why + "\n";
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, message.data(), message.size());
  std::exit(1);
}

TerminalWait WaitForTerminal(int ttyFd, bool watchKeys, const timespec* timeout) {
  TerminalWait wait;
  pollfd fds[2] = {{SignalWakeFd(), POLLIN, 0}, {ttyFd, POLLIN, 0}};
  if (ppoll(fds, watchKeys ? 2 : 1, timeout, nullptr) <= 0) return wait;
  if (fds[0].revents & POLLIN) wait.WakeUps = TakeSignalWakeUps();
  wait.Gone = watchKeys && (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL));
  return wait;
}
