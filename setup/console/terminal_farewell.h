#pragma once
// What stays in the terminal after the program, as after a DOS program:
// the last screen's rows that hold something, down to the cursor.
#include <string>

#include "console/console.h"
#include "console/terminal_glyph.h"

// The rows to keep: up to the last one that is not blank, or the cursor's.
int RowsToKeep(const ConsoleState& console);

// Those rows in the terminal's colours, each ending in a line end.
std::string LastScreenText(const ConsoleState& console, const TerminalKind& kind);

// For a terminal that still shows the last screen: the cursor goes to the
// start of the row after the kept ones.
std::string CursorBelowLastScreen(const ConsoleState& console, int terminalRows);
