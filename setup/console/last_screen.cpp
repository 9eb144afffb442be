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

int LeftColumnsToDrop(const ConsoleState& console, int width) {
  const int rows = RowsToKeep(console);
  int widest = 0, shared = ScreenCols;
  for (int y = 0; y < rows; ++y) {
    const int used = UsedColumns(console.Screen[y]);
    if (used == 0) continue;
    int first = 0;
    while (Blank(console.Screen[y][first])) ++first;
    widest = used > widest ? used : widest;
    shared = first < shared ? first : shared;
  }
  return widest > width ? shared : 0;
}

int RowsToKeep(const ConsoleState& console) { return console.CursorY + (console.CursorX > 0 ? 1 : 0); }

PromptPlace PromptPlaceBelow(const ConsoleState& console, int terminalRows) {
  const int row = RowsToKeep(console);
  if (row < terminalRows) return {row, false};
  return {terminalRows - 1, true};
}

std::string KeptRowsText(const ConsoleState& console, int width, const RowBytes& bytes) {
  std::string out;
  const int margin = LeftColumnsToDrop(console, width);
  for (int y = 0; y < RowsToKeep(console); ++y) {
    const int used = UsedColumns(console.Screen[y]);
    const int end = used < margin + width ? used : margin + width;
    for (int x = margin; x < end; ++x) {
      const Cell& cell = console.Screen[y][x];
      if (x == margin || cell.Attr != console.Screen[y][x - 1].Attr) out += bytes.Colours(cell.Attr);
      out += bytes.Glyph(cell.Char);
    }
    if (end > margin) out += bytes.Reset;
    out += bytes.LineEnd;
  }
  return out;
}
