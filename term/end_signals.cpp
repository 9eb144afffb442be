#include "term/end_signals.h"

#include <csignal>

namespace {
constexpr int Fixed[] = {SIGHUP,    SIGINT,  SIGTERM, SIGUSR1, SIGUSR2, SIGALRM,  SIGXCPU,
                         SIGVTALRM, SIGPROF, SIGPIPE, SIGIO,   SIGPWR,  SIGSTKFLT};
constexpr int Faults[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS, SIGTRAP};
}  // namespace

std::span<const int> FixedEndingSignals() { return Fixed; }
std::span<const int> FaultSignals() { return Faults; }
int FirstRealTimeSignal() { return SIGRTMIN; }
int LastRealTimeSignal() { return SIGRTMAX; }

sigset_t EndingSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  ForEachEndingSignal([&set](int each) { sigaddset(&set, each); });
  return set;
}

bool IsEndingSignal(int signalNumber) {
  bool found = false;
  ForEachEndingSignal([&](int each) { found = found || each == signalNumber; });
  return found;
}
