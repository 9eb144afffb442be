#include "console/bbs/bbs_farewell.h"

#include "console/bbs/bbs_screen.h"
#include "console/last_screen.h"

std::string FarewellBytes(const ConsoleState& console, int terminalRows) {
  const int row = RowsToKeep(console);
  std::string out(TerminalReset());
  if (row < terminalRows) return out + CursorPosition(row, 0);
  return out + CursorPosition(terminalRows - 1, 0) + "\r\n";
}

std::string_view TerminalReset() { return "\x1b[0m\x1b[?25h\x1b[?7h"; }
