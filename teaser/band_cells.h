#pragma once
// The band's cells straight from their 2 x 2 blocks, where the terminal shows
// block symbols: the lit blocks of a cell are its glyph, their one colour its
// foreground, over the picture's black.
#include <cstdint>
#include <vector>

#include "terminal_caps.h"
#include "terminal_cells.h"

// The picture's black: 16 of the 256 is black everywhere, while 0 is often
// the terminal's own, lighter background.
int BlackOf(TerminalColours colours);

// The terminal's colour for 0xRRGGBB: itself in direct colour, else the
// nearest of the colours the terminal has (the 240 that are the same on
// every terminal, or the ANSI 16 or 8).
int TerminalColour(uint32_t rgb, TerminalColours colours);

// Fills `cells` from blocks as PoolBandPixels lays them out, (Cols x 2) x
// (Rows x 2), in quadrants or in half blocks.
void BandCells(const std::vector<uint32_t>& blocks, bool quadrants, TerminalColours colours, CellGrid& cells);
