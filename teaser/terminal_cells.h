#pragma once
// The terminal's cells as the picture last left them, and the bytes that
// change only the cells that differ, in the order that needs the fewest
// colour sequences and the shortest cursor moves.
#include <string>
#include <vector>

#include "terminal_caps.h"

struct TerminalCell {
  char32_t Char = U' ';
  int Fg = 0, Bg = 0;  // a palette index, or 0xRRGGBB in direct colour
  bool operator==(const TerminalCell&) const = default;
};

struct CellGrid {
  int Cols = 0, Rows = 0;
  std::vector<TerminalCell> Cells;  // row-major
  int Fg = -1, Bg = -1;             // the colours the terminal was sent last, -1: unknown
};

// Appends what turns `shown` into `wanted` (of the same size) on a terminal
// where the grid's top left is cell (left, top), from 0; `shown` then holds
// `wanted` and the colours sent last. A cell marked unknown (Char 0) in
// `shown` is always sent.
void AppendChangedCells(std::string& out, CellGrid& shown, const CellGrid& wanted, int left, int top,
                        const TerminalCaps& caps);

// The colour sequence's parameters for a palette index or a direct colour.
void AppendColour(std::string& out, int colour, bool background, TerminalColours colours);
