#pragma once
// What stays in a BBS terminal after the program: the last screen as it
// stands, the cursor below the rows that hold something, and the terminal's
// modes as before.
#include <string>
#include <string_view>

#include "console/bbs/bbs_screen.h"
#include "console/console.h"

// The bytes that end the program's use of the terminal: the cursor goes
// below the rows RowsToKeep names, and the rows below them are cleared, so
// that what follows never mixes with the old screen.
std::string FarewellBytes(const ConsoleState& console, int terminalRows);

// The same where the terminal shows something else (the request to
// enlarge it): the kept rows written again from the top of a cleared
// screen, fitted to its width.
std::string FarewellRewritten(const ConsoleState& console, const AnsiLook& look, int terminalCols);

// Colours, cursor and wrapping as a terminal has them by default; safe to
// write from a crash handler.
std::string_view TerminalReset();
