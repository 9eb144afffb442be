#include "terminal_session.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "term/end_signals.h"
#include "term/job_control.h"

namespace {

// The ending signals end the teaser in order, and so do SIGQUIT and
// SIGXFSZ, whose defaults dump core; the faults only restore the terminal
// on their way.
template <typename Each>
void ForEachEndSignal(Each each) {
  ForEachEndingSignal(each);
  each(SIGQUIT);
  each(SIGXFSZ);
}
constexpr char TakeSequence[] = "\x1b[?1049h\x1b[?25l";
constexpr char GiveBackSequence[] = "\x1b[0m\x1b[?25h\x1b[?1049l";

struct Session {
  termios Modes{};
  int Pipe[2] = {-1, -1};
  int FrameFd = STDOUT_FILENO;
  volatile std::sig_atomic_t Taken = 0;
  volatile std::sig_atomic_t EndSignal = 0;
  volatile std::sig_atomic_t EndAsked = 0;  // an end signal has come
};

Session session;

// After an end signal, a terminal that has stopped reading (a stalled
// session, Scroll Lock) may keep the teaser no longer than this.
constexpr long EndingWriteMs = 500;

bool IsEndSignal(int signal) { return IsEndingSignal(signal) || signal == SIGQUIT || signal == SIGXFSZ; }

// Every signal but those of a fault, which cannot wait.
sigset_t WaitableSignals() {
  sigset_t set;
  sigfillset(&set);
  for (int fault : FaultSignals()) sigdelset(&set, fault);
  return set;
}

// Written without blocking, the signals held back but in the wait for
// room: an end signal that comes at any moment bounds the wait.
void WriteAll(std::string_view bytes) {
  const int fd = session.FrameFd;
  const sigset_t held = WaitableSignals();
  sigset_t open;
  sigprocmask(SIG_BLOCK, &held, &open);
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  auto giveUpAt = std::chrono::steady_clock::time_point::max();
  while (!bytes.empty()) {
    ssize_t done = write(fd, bytes.data(), bytes.size());
    if (done > 0) {
      bytes.remove_prefix(static_cast<size_t>(done));
      continue;
    }
    if (done == 0 || (errno != EINTR && errno != EAGAIN)) break;
    const auto now = std::chrono::steady_clock::now();
    if (session.EndAsked && giveUpAt == std::chrono::steady_clock::time_point::max())
      giveUpAt = now + std::chrono::milliseconds(EndingWriteMs);
    if (now >= giveUpAt) break;
    const long long ns = std::chrono::duration_cast<std::chrono::nanoseconds>(giveUpAt - now).count();
    const timespec left{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
    pollfd out{fd, POLLOUT, 0};
    if (ppoll(&out, 1, session.EndAsked ? &left : nullptr, &open) < 0 && errno != EINTR) break;
  }
  if (flags >= 0) fcntl(fd, F_SETFL, flags);
  sigprocmask(SIG_SETMASK, &open, nullptr);
}

void NoteSignal(int signal) {
  int saved = errno;
  if (IsEndSignal(signal)) session.EndAsked = 1;
  char number = static_cast<char>(signal);
  [[maybe_unused]] ssize_t ignored = write(session.Pipe[1], &number, 1);
  errno = saved;
}

// A change to the terminal, also from the background, where SIGTTOU would
// otherwise stop the give-back or have it tried again for ever.
template <typename Change>
void WithoutTtou(Change change) {
  sigset_t ttou, before;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  sigprocmask(SIG_BLOCK, &ttou, &before);
  change();
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

void PutModesBack() {
  WithoutTtou([] { tcsetattr(STDIN_FILENO, TCSANOW, &session.Modes); });
}

// Only calls that are safe in a handler: the process is already broken.
void RestoreAndCrash(int signal) {
  if (session.Taken) {
    [[maybe_unused]] ssize_t ignored = write(STDOUT_FILENO, GiveBackSequence, sizeof GiveBackSequence - 1);
    PutModesBack();
  }
  std::signal(signal, SIG_DFL);
  raise(signal);
}

void Catch(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, nullptr);
}

void CatchSignals() {
  ForEachEndSignal([](int signal) { Catch(signal, NoteSignal); });
  for (int signal : {SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT, SIGWINCH}) Catch(signal, NoteSignal);
  for (int signal : FaultSignals()) Catch(signal, RestoreAndCrash);
}

// Keys must reach the input queue one by one, unechoed, so that a waiting
// key can be seen; TCSANOW keeps whatever was typed already.
void SetKeyModes() {
  termios raw = session.Modes;
  raw.c_lflag &= ~(ICANON | ECHO);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
}

// A background job stays stopped, as the shell's jobs do, until it is
// brought to the foreground: only there are the modes set without SIGTTOU,
// which, caught, would have the change refused and tried again for ever.
// False when an end signal came first, or where no shell can bring it there.
bool WaitForForeground() {
  while (tcgetpgrp(STDIN_FILENO) != getpgrp()) {
    if (TakeSignals() == SessionEvent::End || !StopCanBeContinued()) return false;
    StopBy(SIGTTOU);
  }
  return true;
}

// Ends the teaser where it cannot take the terminal: by the signal that
// came, or with a word where it can never get to the foreground.
void Take() {
  if (!WaitForForeground()) {
    EndAsTheSignalAsked();
    std::fputs(OrphanedMessage, stderr);
    std::exit(1);
  }
  SetKeyModes();
  session.Taken = 1;
  WriteAll(TakeSequence);
}

// The terminal's modes, where standard input and output are a terminal.
bool ReadModes(termios& modes) { return isatty(STDOUT_FILENO) && tcgetattr(STDIN_FILENO, &modes) == 0; }

}  // namespace

bool TerminalThere() {
  termios modes{};
  return ReadModes(modes);
}

bool TakeTerminal() {
  if (!ReadModes(session.Modes)) return false;
  if (pipe2(session.Pipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  CatchSignals();
  const char* name = ttyname(STDOUT_FILENO);
  int fd = name ? open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC) : -1;
  session.FrameFd = fd >= 0 ? fd : STDOUT_FILENO;
  Take();
  return true;
}

void GiveTerminalBack() {
  if (!session.Taken) return;
  WithoutTtou([] { tcflush(STDOUT_FILENO, TCOFLUSH); });
  WriteAll(GiveBackSequence);
  PutModesBack();
  session.Taken = 0;
}

int SignalFd() { return session.Pipe[0]; }

SessionEvent TakeSignals() {
  bool end = false, stopped = false, redraw = false;
  char numbers[64];
  for (ssize_t got; (got = read(session.Pipe[0], numbers, sizeof numbers)) > 0;) {
    for (ssize_t i = 0; i < got; ++i) {
      int signal = numbers[i];
      if (signal == SIGTSTP || signal == SIGTTIN || signal == SIGTTOU) {
        stopped = true;
      } else if (signal == SIGWINCH || signal == SIGCONT) {
        redraw = true;
      } else {
        if (!session.EndSignal) session.EndSignal = signal;
        end = true;
      }
    }
  }
  // Where no shell can continue the teaser, the stop key does nothing.
  stopped = stopped && StopCanBeContinued();
  return end ? SessionEvent::End : stopped ? SessionEvent::Stopped : redraw ? SessionEvent::Redraw : SessionEvent::None;
}

void StopUntilContinued() {
  GiveTerminalBack();
  StopBy(SIGTSTP);
  // The shell may have changed the modes while the teaser was stopped.
  tcgetattr(STDIN_FILENO, &session.Modes);
  Take();
}

const char* const OrphanedMessage =
    "teaser: is in the background of its terminal, where no shell can bring it to the foreground\n";

bool OrphanedInTheBackground() {
  const int fd = open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  const pid_t foreground = tcgetpgrp(fd);
  close(fd);
  return foreground > 0 && foreground != getpgrp() && !StopCanBeContinued();
}

void EndAsTheSignalAsked() {
  int signal = session.EndSignal;
  if (!signal) return;
  std::signal(signal, SIG_DFL);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, signal);
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  raise(signal);
  std::_Exit(128 + signal);
}

int FrameFd() { return session.FrameFd; }
