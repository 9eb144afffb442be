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
// start of the row after the kept ones, and the rows below are cleared, so
// that what follows never mixes with the old screen.
std::string CursorBelowLastScreen(const ConsoleState& console, int terminalRows);

// For a terminal that may or may not show the last screen (GNU screen, whose
// alternate screen may be off): the kept rows written again from the top and
// every other row erased, without a clear, which GNU screen would copy into
// its scrollback, where the closing line would then stand twice.
std::string LastScreenOverwritten(const ConsoleState& console, const TerminalKind& kind, int width, int terminalRows);
