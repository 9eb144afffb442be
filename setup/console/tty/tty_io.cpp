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
#include "term/job_control.h"
#include "term/signal_pipe.h"
#include "term/write_all.h"

namespace {

// Standard input and output on one terminal, as a run without a
// controlling terminal still has them.
bool OneTerminalOnStandardInAndOut() {
  struct stat in, out;
  return isatty(0) && isatty(1) && fstat(0, &in) == 0 && fstat(1, &out) == 0 && in.st_rdev == out.st_rdev;
}

// A break or an end signal: each ends the wait for the foreground.
bool EndBySignalAsked() { return Console.BreakSeen || Console.EndSignal; }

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

bool EndAsked() { return Console.Ending || EndBySignalAsked(); }

termios FoundModes(int ttyFd) {
  // An end asked for before the foreground (timeout's signal) ends the
  // program there, with nothing yet to clean up.
  const Foreground foreground = ttyFd >= 0 ? WaitForForeground(ttyFd, EndBySignalAsked, StopHere) : Foreground::Reached;
  if (foreground == Foreground::EndAsked) {
    const int signalNumber = Console.BreakSeen ? SIGINT : Console.EndSignal.load();
    RemoveSignalHandlers();
    std::exit(128 + signalNumber);
  }
  if (foreground == Foreground::NoShell)
    FailToStart("is in the background of its terminal, where no shell can bring it to the foreground");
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
  WriteAll(ttyFd, farewell, EndAsked);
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
  pollfd fds[2] = {{SignalPipeFd(), POLLIN, 0}, {ttyFd, POLLIN, 0}};
  if (ppoll(fds, watchKeys ? 2 : 1, timeout, nullptr) <= 0) return wait;
  if (fds[0].revents & POLLIN) wait.WakeUps = TakeSignalWakeUps();
  wait.Gone = watchKeys && (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL));
  return wait;
}
