#include "console/tty/terminal_signals.h"

#include <signal.h>

#include <atomic>

#include "console/console.h"
#include "term/crash_restore.h"
#include "term/end_signals.h"
#include "term/job_control.h"
#include "term/signal_pipe.h"

namespace {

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

// In the handler, before the wake-up: the flags the program reads between keys.
void NoteSignal(int signalNumber) {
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
  OpenSignalPipe();
  // No SA_RESTART: a signal must end the key wait's poll.
  ForEachEndSignal([](int signalNumber) { CatchIntoPipe(signalNumber, NoteSignal, 0, &Previous[signalNumber]); });
  ForEachCrashSignal([](int signalNumber) { CatchCrash(signalNumber, &Previous[signalNumber]); });
  Install(SIGXFSZ, SIG_IGN, 0);
  // Held back since the terminal was last given back, if it was.
  const sigset_t held = EndingSignalSet();
  sigprocmask(SIG_UNBLOCK, &held, nullptr);
}

void RemoveSignalHandlers() {
  ForEachEndSignal([](int signalNumber) { sigaction(signalNumber, &Previous[signalNumber], nullptr); });
  ForEachCrashSignal([](int signalNumber) { sigaction(signalNumber, &Previous[signalNumber], nullptr); });
  sigaction(SIGXFSZ, &Previous[SIGXFSZ], nullptr);
  ClearCrashRestore();
}

SignalWakeUps TakeSignalWakeUps() {
  TakeSignalsFromPipe();
  const bool stop = StopAsked.exchange(false) && StopCanBeContinued();
  return {Resized.exchange(false), stop, Continued.exchange(false)};
}

void StopHere(int signalNumber) {
  StopBy(signalNumber);
  // SIGCONT has come: the caller takes the terminal again whatever it says.
  Continued.store(false);
}
