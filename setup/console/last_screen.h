#pragma once
// What stays in the terminal after the program, as after a DOS program:
// the last screen's rows that hold something, down to the cursor.
#include "console/console.h"

// The rows to keep: up to the last one that is not blank, or the cursor's.
int RowsToKeep(const ConsoleState& console);

// The columns of a row up to its last one that is not blank: a blank cell
// is a space (or 0 or 255) on a black background.
int UsedColumns(const Cell (&row)[ScreenCols]);
