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

std::vector<std::pair<int, int>> RowPieces(const Cell (&row)[ScreenCols], int from, int used, int width) {
  std::vector<std::pair<int, int>> pieces;
  while (used - from > width) {
    int end = from + width;
    while (end > from + 1 && row[end - 1].Char != ' ') --end;
    if (end == from + 1 && row[from].Char != ' ') end = from + width;
    pieces.emplace_back(from, end);
    from = end;
  }
  if (used > from) pieces.emplace_back(from, used);
  return pieces;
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
    for (const auto& [first, end] : RowPieces(console.Screen[y], margin, used, width)) {
      if (first > margin) out += bytes.Reset + bytes.LineEnd;
      for (int x = first; x < end; ++x) {
        const Cell& cell = console.Screen[y][x];
        if (x == first || cell.Attr != console.Screen[y][x - 1].Attr) out += bytes.Colours(cell.Attr);
        out += bytes.Glyph(cell.Char);
      }
    }
    if (used > 0) out += bytes.Reset;
    out += bytes.LineEnd;
  }
  return out;
}
