#pragma once
// What every terminal output does the same way with the terminal's file.
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

#include "console/tty/terminal_signals.h"

// The monotonic clock in nanoseconds.
uint64_t MonotonicNs();

// Writes all of bytes, across interruptions; gives up on a terminal that is gone.
void WriteAll(int fd, const std::string& bytes);

// Sleeps ns through wait, which returns early on a signal (a resize is
// redrawn there, and the sleep goes on).
void SleepThrough(uint64_t ns, const std::function<void(const timespec*)>& wait);

// What ended a wait on the terminal.
struct TerminalWait {
  SignalWakeUps WakeUps;
  bool Gone = false;  // the terminal has hung up (only when keys are watched)
};
// Blocks without using the processor until a handled signal arrives, a key
// is there (when keys are watched) or the timeout has passed.
TerminalWait WaitForTerminal(int ttyFd, bool watchKeys, const timespec* timeout);

// Ends the process before the terminal is taken: one line, exit code 1.
[[noreturn]] void FailToStart(const std::string& why);
