#include "console/last_screen.h"

namespace {

bool Blank(const Cell& cell) {
  const bool space = cell.Char == ' ' || cell.Char == 0 || cell.Char == 0xFF;
  return space && (cell.Attr & 0xF0) == 0;
}

}  // namespace

int UsedColumns(const Cell (&row)[ScreenCols]) {
  int used = ScreenCols;
  while (used > 0 && Blank(row[used - 1])) --used;
  return used;
}

int RowsToKeep(const ConsoleState& console) { return console.CursorY + (console.CursorX > 0 ? 1 : 0); }
