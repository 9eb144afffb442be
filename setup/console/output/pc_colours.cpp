/*
 * Splits a PC attribute byte into foreground, background and blink, then fits them to the
 * terminal's colour count.
 */
#include "console/output/pc_colours.h"

namespace {
// The PC counts blue, green, red; ANSI counts red, green, blue.
constexpr int AnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
}  // namespace

TerminalColours TerminalColoursOf(uint8_t attr, int colourCount) {
  const int foreground = attr & 0x0F, background = (attr >> 4) & 0x07;
  TerminalColours colours;
  colours.Blink = (attr & 0x80) != 0;
  if (colourCount == 0) {
    colours.Bold = foreground >= 8;
    colours.Reverse = background != 0;
    return colours;
  }
  colours.Background = AnsiOfPc[background];
  colours.Foreground = AnsiOfPc[foreground & 7];
  // Foreground 14 (0x4E) maps as 6 to 3: 16 colours give 11, 8 give 3 with Bold.
  if (foreground >= 8) {
    if (colourCount >= 16)
      colours.Foreground += 8;
    else
      colours.Bold = true;
  }
  return colours;
}
