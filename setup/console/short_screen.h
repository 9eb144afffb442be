#pragma once
// A terminal one row short of the screen: 80 x 24, as a default terminal
// window gives, or a BBS terminal whose status line takes a row. It shows
// every row of the screen but one blank row, so that nothing the user needs
// is hidden; rows of its own, like the browser's, are laid out for it.
#include "console/console.h"

constexpr int ShortScreenRows = ScreenRows - 1;

// The console's row (0-based) that a terminal of `rows` rows leaves out:
// the lowest blank row that the cursor is not on (row 25 below a menu, row
// 24 above a prompt on row 25); row 24 where no row is blank. -1 where the
// terminal has every row.
int HiddenRow(const ConsoleState& console, int rows);

// The screen as a terminal of `rows` rows (24 or more) shows it, into view:
// the hidden row taken out, the rows below it one up, a blank last row; the
// cursor and the menu's marker with their rows.
void ShortScreenView(const ConsoleState& console, int rows, ConsoleState& view);
