#pragma once
// A PC attribute byte in a terminal's colours.
#include <cstdint>

struct TerminalColours {
  int Foreground = -1;  // ANSI colour number; -1 on a terminal without colours
  int Background = -1;
  bool Bold = false;  // a bright foreground where only 8 colours exist
  bool Blink = false;
  bool Reverse = false;  // a coloured background where no colours exist
};

// colourCount: 16, 8, or 0 for none.
TerminalColours TerminalColoursOf(uint8_t attr, int colourCount);
