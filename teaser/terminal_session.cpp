#include "terminal_session.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "term/crash_restore.h"
#include "term/end_signals.h"
#include "term/job_control.h"
#include "term/signal_pipe.h"
#include "term/write_all.h"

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
  int FrameFd = STDOUT_FILENO;
  bool Taken = false;
  volatile std::sig_atomic_t EndSignal = 0;
  volatile std::sig_atomic_t EndAsked = 0;  // an end signal has come
};

Session session;

// In the handler: an end bounds the writes from then on.
void NoteEnd(int /*signal*/) { session.EndAsked = 1; }

void WriteToTerminal(std::string_view bytes) {
  WriteAll(session.FrameFd, bytes, [] { return session.EndAsked != 0; });
}

void PutModesBack() {
  WithoutTtou([] { tcsetattr(STDIN_FILENO, TCSANOW, &session.Modes); });
}

void CatchSignals() {
  ForEachEndSignal([](int signal) { CatchIntoPipe(signal, NoteEnd, SA_RESTART); });
  for (int signal : {SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT, SIGWINCH}) CatchIntoPipe(signal, nullptr, SA_RESTART);
  for (int signal : FaultSignals()) CatchCrash(signal);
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

// Ends the teaser where it cannot take the terminal: by the signal that
// came, or with a word where it can never get to the foreground.
void Take() {
  if (WaitForForeground(STDIN_FILENO, [] { return TakeSignals() == SessionEvent::End; }) != Foreground::Reached) {
    EndAsTheSignalAsked();
    static_cast<void>(std::fputs(OrphanedMessage, stderr));
    std::exit(1);
  }
  SetKeyModes();
  session.Taken = true;
  SetCrashRestore(STDOUT_FILENO, GiveBackSequence, STDIN_FILENO, session.Modes);
  WriteToTerminal(TakeSequence);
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
  if (!OpenSignalPipe()) return false;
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
  WriteToTerminal(GiveBackSequence);
  PutModesBack();
  ClearCrashRestore();
  session.Taken = false;
}

SessionEvent TakeSignals() {
  bool end = false, stopped = false, redraw = false;
  for (const int signal : TakeSignalsFromPipe()) {
    if (signal == SIGTSTP || signal == SIGTTIN || signal == SIGTTOU) {
      stopped = true;
    } else if (signal == SIGWINCH || signal == SIGCONT) {
      redraw = true;
    } else {
      if (!session.EndSignal) session.EndSignal = signal;
      end = true;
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
  static_cast<void>(std::signal(signal, SIG_DFL));
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, signal);
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  static_cast<void>(raise(signal));
  std::_Exit(128 + signal);
}

int FrameFd() { return session.FrameFd; }
