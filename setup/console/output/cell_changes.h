#pragma once
// Which cells to hand to the terminal, and in what colours.
#include <vector>

#include "console/console.h"

// Blank cells (a space, 0 or 255) look alike whatever their foreground and
// blink bit: only the background shows.
bool LooksSame(const Cell& a, const Cell& b);

struct CellChange {
  int Row, Col;
  Cell Look;  // what the terminal is given
};

// A blank's foreground does not show: it takes the one the terminal is
// already using (of the change before it, or else of the next one with
// text), so that no colour change goes out for it. Changes in screen order.
void ChooseBlankPens(std::vector<CellChange>& changes);
