#pragma once
// Signals while the program runs in a terminal. The handlers only set the
// console's flags and wake the key wait through a pipe; nothing is drawn
// in a handler. Installed before the terminal library starts, so that it
// keeps its own hands off them.
#include <termios.h>

#include <string>

// Ctrl-C (SIGINT) is Ctrl-Break; SIGTERM and SIGHUP ask for an orderly end;
// SIGWINCH asks for a redraw.
void InstallSignalHandlers();
void RemoveSignalHandlers();

// Becomes readable when a handled signal has arrived.
int SignalWakeFd();
// Empties the wake pipe; true if the terminal's size has changed since.
bool TakeSignalWakeUps();

// What a crash signal puts back before the process dies of it: the bytes
// that reset the terminal's modes, written to fd, and its settings.
void SetCrashRestore(int fd, const std::string& resetBytes, const termios& settings);
