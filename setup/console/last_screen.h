#pragma once
// What stays in the terminal after the program, as after a DOS program:
// the last screen's rows down to the cursor, where the shell's prompt
// follows, as DOS's would.
#include "console/console.h"

// The rows to keep: those above the cursor, and the cursor's own where it
// stands inside it. What was written last ("^C", an error report, the
// closing line) ends there, and is never scrolled away by rows below it.
int RowsToKeep(const ConsoleState& console);

// The columns of a row up to its last one that is not blank: a blank cell
// is a space (or 0 or 255) on a black background.
int UsedColumns(const Cell (&row)[ScreenCols]);
