#pragma once
// What every terminal output does the same way with the terminal's file.
#include <termios.h>

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

#include "console/tty/terminal_signals.h"

// The controlling terminal, open both ways (/dev/tty, so redirecting the
// output changes nothing); without one (su -c starts its command so),
// standard input and output where they are one terminal; -1 otherwise.
int OpenTerminal();
// Why OpenTerminal finds no terminal, as the refusal says it; empty when it
// finds one.
std::string NoTerminalReason();
// The modes of the terminal at ttyFd as found, once the program is in its
// foreground; without one the process ends.
termios FoundModes(int ttyFd);
// Ctrl-S, Ctrl-Q and Ctrl-V become keys, not flow control.
void FreeControlKeys(termios& modes);
// SIGTSTP once the screen is given up: the modes as found, then stopped;
// returns once continued.
void StopWithModes(int ttyFd, const termios& found);
// The end: farewell written, the modes as found, the handlers removed.
void GiveTerminalBack(int ttyFd, const termios& found, const std::string& farewell);

// The monotonic clock in nanoseconds.
uint64_t MonotonicNs();

// An end is on its way (a break, an end signal, the program's own), which
// bounds the terminal's writes (term/write_all.h).
bool EndAsked();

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
