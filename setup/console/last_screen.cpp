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

int RowsToKeep(const ConsoleState& console) {
  int rows = console.CursorY + (console.CursorX > 0 ? 1 : 0);
  for (int y = ScreenRows - 1; y >= rows; --y)
    if (UsedColumns(console.Screen[y]) > 0) return y + 1;
  return rows;
}
