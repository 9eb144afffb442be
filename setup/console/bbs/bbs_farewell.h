#pragma once
// What stays in a BBS terminal after the program: the last screen as it
// stands, the cursor below the rows that hold something, and the terminal's
// modes as before.
#include <string>
#include <string_view>

#include "console/console.h"

// The same rule as RowsToKeep in console/terminal_farewell.cpp, which needs
// the terminal library there: one of the two is to go once the rule is in
// the core. Up to the last row that is not blank, or the cursor's.
int KeptRows(const ConsoleState& console);

// The bytes that end the program's use of the terminal.
std::string FarewellBytes(const ConsoleState& console, int terminalRows);

// Colours, cursor and wrapping as a terminal has them by default; safe to
// write from a crash handler.
std::string_view TerminalReset();
