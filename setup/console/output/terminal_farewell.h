#pragma once
// What stays in the terminal after the program: the last screen as it
// stands, the cursor below the rows that hold something, and the terminal's
// modes as before.
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/output/terminal_screen.h"

// For a terminal that still shows the last screen: the cursor goes below
// the rows RowsToKeep names, and the rows below them are cleared, so that
// what follows never mixes with the old screen.
std::string FarewellBytes(const ConsoleState& console, int terminalRows,
                          const TerminalStrings& strings = AnsiBbsStrings());

// The same where the terminal shows something else (the request to
// enlarge it): the kept rows written again from the top of a cleared
// screen, fitted to its width.
std::string FarewellRewritten(const ConsoleState& console, const AnsiLook& look, int terminalCols);

// For a terminal that leaves its screen for programs: the kept rows written
// out again below what it showed before, fitted to its width.
std::string FarewellAfterAltScreen(const ConsoleState& console, const AnsiLook& look, int terminalCols);

// For a terminal that may or may not show the last screen (GNU screen, whose
// alternate screen may be off): the kept rows written again from the top and
// every other row erased, without a clear, which GNU screen would copy into
// its scrollback, where the closing line would then stand twice.
std::string FarewellOverwritten(const ConsoleState& console, const AnsiLook& look, int terminalCols, int terminalRows);

// Colours, cursor and wrapping as a BBS terminal has them by default; safe
// to write from a crash handler.
std::string_view TerminalReset();
