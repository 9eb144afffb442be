#pragma once
// What a fault puts back on the terminal before the process dies of it: the
// bytes that reset the terminal's modes, and its settings as found.
#include <termios.h>

#include <string_view>

// Bytes written to writeFd and settings set on modesFd by the next fault,
// in place of any before (the bytes are cut at 256).
void SetCrashRestore(int writeFd, std::string_view resetBytes, int modesFd, const termios& settings);
// The terminal is given back: a fault puts nothing back.
void ClearCrashRestore();
// signalNumber puts the terminal back, then ends the process as its
// default does; what it had is kept in previous.
void CatchCrash(int signalNumber, struct sigaction* previous = nullptr);
