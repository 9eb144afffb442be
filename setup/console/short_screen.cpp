/*
 * Fits the screen to a terminal one row short by choosing a row to leave out and copying the
 * others into a view. The cursor and marker rows pass through the same shift as the text, so they
 * stay on their lines.
 */
#include "console/short_screen.h"

#include <algorithm>

#include "console/last_screen.h"

int HiddenRow(const ConsoleState& console, int rows) {
  if (rows >= ScreenRows) return -1;
  for (int y = ScreenRows - 1; y >= 0; --y)
    if (y != console.CursorY && UsedColumns(console.Screen[y]) == 0) return y;
  // With no blank row left, index 23 goes, or 22 when the cursor is on 23.
  return console.CursorY == ShortScreenRows - 1 ? ShortScreenRows - 2 : ShortScreenRows - 1;
}

void ShortScreenView(const ConsoleState& console, int rows, ConsoleState& view) {
  const int hidden = HiddenRow(console, rows);
  const auto shownRow = [hidden](int row) { return hidden >= 0 && row > hidden ? row - 1 : row; };
  for (int y = 0, to = 0; y < ScreenRows; ++y)
    if (y != hidden) std::copy(std::begin(console.Screen[y]), std::end(console.Screen[y]), view.Screen[to++]);
  // Only 24 rows were copied, so a reused view would still hold old text here.
  if (hidden >= 0) std::fill(std::begin(view.Screen[ScreenRows - 1]), std::end(view.Screen[ScreenRows - 1]), Cell{});
  view.CursorX = console.CursorX;
  // HiddenRow never picks the cursor's row, so the cursor needs no case of its own, unlike the
  // marker below.
  view.CursorY = static_cast<uint8_t>(shownRow(console.CursorY));
  view.CursorStart = console.CursorStart;
  view.CursorEnd = console.CursorEnd;
  view.FocusCol = console.FocusCol;
  view.FocusRow = static_cast<int8_t>(console.FocusRow == hidden ? -1 : shownRow(console.FocusRow));
  view.CurrentAttr = console.CurrentAttr;
  view.NormalAttr = console.NormalAttr;
}
