#include "console/bbs/bbs_farewell.h"

#include "console/bbs/bbs_screen.h"
#include "console/last_screen.h"

std::string FarewellBytes(const ConsoleState& console, int terminalRows) {
  const PromptPlace place = PromptPlaceBelow(console, terminalRows);
  return std::string(TerminalReset()) + CursorPosition(place.Row, 0) + (place.NewLine ? "\r\n" : "");
}

std::string_view TerminalReset() { return "\x1b[0m\x1b[?25h\x1b[?7h"; }
