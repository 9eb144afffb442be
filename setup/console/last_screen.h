#pragma once
// What stays in the terminal after the program, as after a DOS program:
// the last screen's rows down to the cursor, where the shell's prompt
// follows, as DOS's would.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"

// The rows to keep: those above the cursor, and the cursor's own where it
// stands inside it. What was written last ("^C", an error report, the
// closing line) ends there, and is never scrolled away by rows below it.
int RowsToKeep(const ConsoleState& console);

// Where the shell's prompt follows in a terminal that still shows the last
// screen: the start of the row after the kept ones, or, where they fill the
// terminal, a new line below its last row.
struct PromptPlace {
  int Row;
  bool NewLine;  // after placing the cursor at the start of Row
};
PromptPlace PromptPlaceBelow(const ConsoleState& console, int terminalRows);

// The columns of a row up to its last one that is not blank: a blank cell
// is a space (or 0 or 255) on a black background.
int UsedColumns(const Cell (&row)[ScreenCols]);

// For a reprint in a terminal of width columns: the blank columns on the
// left that every kept row shares, dropped where some row would not fit
// otherwise; 0 where all fit.
int LeftColumnsToDrop(const ConsoleState& console, int width);

// How a terminal output writes the kept rows out again.
struct RowBytes {
  std::function<std::string(uint8_t attr)> Colours;  // from the terminal's own colours to attr's
  std::function<std::string(uint8_t character)> Glyph;
  std::string Reset;    // back to the terminal's own colours
  std::string LineEnd;  // after each row
};

// The rows RowsToKeep names, each ending in bytes.LineEnd, fitted to a
// terminal of width columns: the shared margin dropped where needed, a row
// still too wide cut at the width, so that each stays one line as it stood
// (never wrapped by the terminal, nor broken into lines of its own).
std::string KeptRowsText(const ConsoleState& console, int width, const RowBytes& bytes);
