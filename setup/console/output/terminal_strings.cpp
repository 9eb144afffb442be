/*
 * Builds the ANSI-BBS set of terminal strings once and hands out a reference to it. Entries not
 * set here keep the defaults of TerminalStrings, and rows and columns come in 0-based and go out
 * 1-based.
 */
#include "console/output/terminal_strings.h"

#include "console/console.h"

namespace {

std::string Csi(int value, char final) { return "\x1b[" + std::to_string(value) + final; }

TerminalStrings MakeAnsiBbs() {
  TerminalStrings strings;
  strings.CursorTo = CursorPosition;
  strings.Right = [](int columns) { return columns > 1 ? Csi(columns, 'C') : std::string("\x1b[C"); };
  strings.Region = [](int top, int bottom) {
    if (top == 0 && bottom == ScreenRows - 1) return std::string("\x1b[r");
    return "\x1b[" + std::to_string(top + 1) + ";" + std::to_string(bottom + 1) + "r";
  };
  // Colours 8-15 take the bright codes from 90 up: 4 gives 34, 12 gives 94.
  strings.Foreground = [](int colour) { return Csi(colour < 8 ? 30 + colour : 90 + colour - 8, 'm'); };
  strings.Background = [](int colour) { return Csi(40 + colour, 'm'); };
  strings.BlinkAsBlink = "\x1b[?33l";
  return strings;
}

}  // namespace

const TerminalStrings& AnsiBbsStrings() {
  static const TerminalStrings strings = MakeAnsiBbs();
  return strings;
}

// Leaves out parameters that would be 1, the terminal's default: (0, 0) gives a bare H, (5, 0)
// gives 6H, but (0, 5) needs its row and gives 1;6H.
std::string CursorPosition(int row, int col) {
  std::string out = "\x1b[";
  if (row > 0 || col > 0) out += std::to_string(row + 1);
  if (col > 0) out.append(";").append(std::to_string(col + 1));
  return out + "H";
}
