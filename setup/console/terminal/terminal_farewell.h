#pragma once
// The last screen's rows that stay in the terminal after the program, as
// the terminal's own bytes (padding done: they go out as they stand).
#include <string>

#include "console/console.h"
#include "console/terminal/terminal_glyph.h"

// The rows RowsToKeep names in the terminal's colours, each ending in a line
// end, fitted to a terminal of width columns.
std::string LastScreenText(const ConsoleState& console, const TerminalKind& kind, int width);

// For a terminal that still shows the last screen: the cursor goes to the
// start of the row after the kept ones.
std::string CursorBelowLastScreen(const ConsoleState& console, int terminalRows);
