#include "console/bbs/bbs_farewell.h"

#include "console/bbs/bbs_screen.h"

namespace {

bool KeptBlank(const Cell& cell) {
  const bool space = cell.Char == ' ' || cell.Char == 0 || cell.Char == 0xFF;
  return space && (cell.Attr & 0xF0) == 0;
}

bool RowUsed(const Cell (&row)[ScreenCols]) {
  for (const Cell& cell : row)
    if (!KeptBlank(cell)) return true;
  return false;
}

}  // namespace

int KeptRows(const ConsoleState& console) {
  const int rows = console.CursorY + (console.CursorX > 0 ? 1 : 0);
  for (int y = ScreenRows - 1; y >= rows; --y)
    if (RowUsed(console.Screen[y])) return y + 1;
  return rows;
}

std::string FarewellBytes(const ConsoleState& console, int terminalRows) {
  const int row = KeptRows(console);
  std::string out(TerminalReset());
  if (row < terminalRows) return out + CursorPosition(row, 0);
  return out + CursorPosition(terminalRows - 1, 0) + "\r\n";
}

std::string_view TerminalReset() { return "\x1b[0m\x1b[?25h\x1b[?7h"; }
