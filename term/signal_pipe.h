#pragma once
// Signals into a pipe that the program's wait watches: a handler only makes
// the program's own note, if it has one, and writes the signal's number
// into the pipe; nothing is drawn or decided in a handler.
#include <signal.h>

#include <vector>

// A note made in the handler before the pipe is written: only what is safe
// in a handler (an atomic flag).
using SignalNote = void (*)(int signalNumber);

// Makes the pipe, once; false where none can be made.
bool OpenSignalPipe();
// Readable when a signal has come; -1 before the pipe is made.
int SignalPipeFd();
// From here on signalNumber is noted and goes into the pipe; flags are
// sigaction's (SA_RESTART or not), and what it had is kept in previous.
void CatchIntoPipe(int signalNumber, SignalNote note, int flags, struct sigaction* previous = nullptr);
// Empties the pipe: the signals in the order they came since the last time.
std::vector<int> TakeSignalsFromPipe();
