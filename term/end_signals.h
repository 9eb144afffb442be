#pragma once
// The signals whose default would end the program and that both programs
// catch to end in order, the terminal given back first; and the faults,
// after which the terminal is put back before the process dies of them.
#include <signal.h>

#include <span>

// Every ending signal once: SIGHUP, SIGINT, SIGTERM, the user's and the
// timers' signals, SIGPIPE, SIGIO, SIGPWR, SIGSTKFLT and the real-time
// signals. SIGQUIT and SIGXFSZ, whose defaults dump core, are each
// program's own.
template <typename Each>
void ForEachEndingSignal(Each each);

bool IsEndingSignal(int signalNumber);

// The ending signals as a set, for a mask.
sigset_t EndingSignalSet();

// SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS and SIGTRAP.
std::span<const int> FaultSignals();

// The list, for the template.
std::span<const int> FixedEndingSignals();
int FirstRealTimeSignal();
int LastRealTimeSignal();

template <typename Each>
void ForEachEndingSignal(Each each) {
  for (const int signalNumber : FixedEndingSignals()) each(signalNumber);
  for (int signalNumber = FirstRealTimeSignal(); signalNumber <= LastRealTimeSignal(); ++signalNumber)
    each(signalNumber);
}
