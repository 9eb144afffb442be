#include "console/tty/terminal_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "console/console.h"
#include "term/end_signals.h"
#include "term/job_control.h"

namespace {

int WakePipe[2] = {-1, -1};
std::atomic<bool> Resized{false}, StopAsked{false}, Continued{false};
struct sigaction Previous[NSIG];

// The ending signals, and those of job control, which the screen answers.
template <typename Each>
void ForEachEndSignal(Each each) {
  ForEachEndingSignal(each);
  for (const int signalNumber : {SIGWINCH, SIGTSTP, SIGCONT}) each(signalNumber);
}

// SIGQUIT (Ctrl-\) dumps core like a crash, so it restores like one.
template <typename Each>
void ForEachCrashSignal(Each each) {
  for (const int signalNumber : FaultSignals()) each(signalNumber);
  each(SIGQUIT);
}

// Filled once at start; read by the crash handler, which may not allocate.
char CrashReset[256];
size_t CrashResetLength = 0;
int CrashFd = -1;
termios CrashSettings;
bool CrashSettingsKept = false;

void OnSignal(int signalNumber) {
  const int savedErrno = errno;
  if (signalNumber == SIGINT)
    NotifyBreak();
  else if (signalNumber == SIGWINCH)
    Resized.store(true);
  else if (signalNumber == SIGTSTP)
    StopAsked.store(true);
  else if (signalNumber == SIGCONT)
    Continued.store(true);
  else
    NotifyEndSignal(signalNumber);
  const char byte = 0;
  [[maybe_unused]] const ssize_t written = write(WakePipe[1], &byte, 1);
  errno = savedErrno;
}

void OnCrash(int signalNumber) {
  if (CrashFd >= 0) {
    [[maybe_unused]] const ssize_t written = write(CrashFd, CrashReset, CrashResetLength);
    if (CrashSettingsKept) tcsetattr(CrashFd, TCSANOW, &CrashSettings);
  }
  // The handler was reset on entry: this ends the process the default way.
  static_cast<void>(raise(signalNumber));
}

void Install(int signalNumber, void (*handler)(int), int flags) {
  struct sigaction action = {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  sigaction(signalNumber, &action, &Previous[signalNumber]);
}

void OnCommandSignal(int signalNumber) { NotifyEndSignal(signalNumber); }

// What a command leaves as it found it, to be put back as it was.
void KeepAsItIs(int signalNumber) { sigaction(signalNumber, nullptr, &Previous[signalNumber]); }

}  // namespace

void InstallCommandSignalHandlers() {
  ForgetSignals();
  ForEachEndSignal([](int signalNumber) {
    KeepAsItIs(signalNumber);
    const bool jobControl = signalNumber == SIGWINCH || signalNumber == SIGTSTP || signalNumber == SIGCONT;
    // A signal ignored from the start (nohup, a background job) stays so.
    if (jobControl || Previous[signalNumber].sa_handler == SIG_IGN) return;
    Install(signalNumber, OnCommandSignal, SA_RESTART);
  });
  ForEachCrashSignal(KeepAsItIs);
  Install(SIGXFSZ, SIG_IGN, 0);
}

void InstallSignalHandlers() {
  ForgetSignals();
  if (WakePipe[0] < 0 && pipe2(WakePipe, O_CLOEXEC | O_NONBLOCK) != 0) WakePipe[0] = WakePipe[1] = -1;
  // No SA_RESTART: a signal must end the key wait's poll.
  ForEachEndSignal([](int signalNumber) { Install(signalNumber, OnSignal, 0); });
  ForEachCrashSignal([](int signalNumber) { Install(signalNumber, OnCrash, SA_RESETHAND | SA_NODEFER); });
  Install(SIGXFSZ, SIG_IGN, 0);
  // Held back since the terminal was last given back, if it was.
  const sigset_t held = EndingSignalSet();
  sigprocmask(SIG_UNBLOCK, &held, nullptr);
}

void RemoveSignalHandlers() {
  ForEachEndSignal([](int signalNumber) { sigaction(signalNumber, &Previous[signalNumber], nullptr); });
  ForEachCrashSignal([](int signalNumber) { sigaction(signalNumber, &Previous[signalNumber], nullptr); });
  sigaction(SIGXFSZ, &Previous[SIGXFSZ], nullptr);
  CrashFd = -1;
}

int SignalWakeFd() { return WakePipe[0]; }

SignalWakeUps TakeSignalWakeUps() {
  char bytes[64];
  while (read(WakePipe[0], bytes, sizeof bytes) > 0) {
  }
  const bool stop = StopAsked.exchange(false) && StopCanBeContinued();
  return {Resized.exchange(false), stop, Continued.exchange(false)};
}

void StopHere(int signalNumber) {
  StopBy(signalNumber);
  // SIGCONT has come: the caller takes the terminal again whatever it says.
  Continued.store(false);
}

void SetCrashRestore(int fd, const std::string& resetBytes, const termios& settings) {
  CrashResetLength = std::min(resetBytes.size(), sizeof CrashReset);
  std::memcpy(CrashReset, resetBytes.data(), CrashResetLength);
  CrashSettings = settings;
  CrashSettingsKept = true;
  CrashFd = fd;
}
