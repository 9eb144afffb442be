#pragma once
// What stays in a BBS terminal after the program: the last screen as it
// stands, the cursor below the rows that hold something, and the terminal's
// modes as before.
#include <string>
#include <string_view>

#include "console/console.h"

// The bytes that end the program's use of the terminal: the cursor goes
// below the rows RowsToKeep names.
std::string FarewellBytes(const ConsoleState& console, int terminalRows);

// Colours, cursor and wrapping as a terminal has them by default; safe to
// write from a crash handler.
std::string_view TerminalReset();
