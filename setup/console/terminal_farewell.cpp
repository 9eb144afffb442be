#include "console/terminal_farewell.h"

#include <algorithm>

#include "console/cp437.h"
#include "console/pc_colours.h"

namespace {

bool Blank(const Cell& cell) {
  const bool space = cell.Char == ' ' || cell.Char == 0 || cell.Char == 0xFF;
  return space && (cell.Attr & 0xF0) == 0;
}

int UsedColumns(const Cell (&row)[ScreenCols]) {
  int used = ScreenCols;
  while (used > 0 && Blank(row[used - 1])) --used;
  return used;
}

std::string WithNumbers(const char* capability, int first, int second = 0) {
  const std::string format = Capability(capability);
  if (format.empty()) return {};
  const char* text = tiparm(format.c_str(), first, second);
  return text ? text : "";
}

std::string ColoursFor(uint8_t attr, const TerminalKind& kind) {
  const TerminalColours colours = TerminalColoursOf(attr, kind.ColourCount);
  std::string out = Capability("sgr0");
  if (colours.Bold) out += Capability("bold");
  if (colours.Blink) out += Capability("blink");
  if (colours.Reverse) out += Capability("rev");
  if (kind.ColourCount > 0) out += WithNumbers("setaf", colours.Foreground) + WithNumbers("setab", colours.Background);
  return out;
}

}  // namespace

int RowsToKeep(const ConsoleState& console) {
  int rows = console.CursorY + (console.CursorX > 0 ? 1 : 0);
  for (int y = ScreenRows - 1; y >= rows; --y)
    if (UsedColumns(console.Screen[y]) > 0) return y + 1;
  return rows;
}

std::string LastScreenText(const ConsoleState& console, const TerminalKind& kind) {
  std::string out;
  for (int y = 0; y < RowsToKeep(console); ++y) {
    const int used = UsedColumns(console.Screen[y]);
    for (int x = 0; x < used; ++x) {
      const Cell& cell = console.Screen[y][x];
      if (x == 0 || cell.Attr != console.Screen[y][x - 1].Attr) out += ColoursFor(cell.Attr, kind);
      if (kind.Utf8)
        AppendUtf8(out, Cp437Glyphs[cell.Char]);
      else
        out += NarrowGlyphOf(cell.Char).Ascii;
    }
    if (used > 0) out += Capability("sgr0");
    out += "\r\n";
  }
  return out;
}

std::string CursorBelowLastScreen(const ConsoleState& console, int terminalRows) {
  const int row = RowsToKeep(console);
  if (row < terminalRows) return WithNumbers("cup", row, 0);
  return WithNumbers("cup", terminalRows - 1, 0) + "\r\n";
}
