#include "console/bbs/bbs_farewell.h"

#include "console/bbs/bbs_screen.h"
#include "console/last_screen.h"

namespace {
constexpr std::string_view DefaultPen = "\x1b[0m", ClearAll = "\x1b[2J", EraseBelow = "\x1b[J";
}  // namespace

std::string FarewellBytes(const ConsoleState& console, int terminalRows) {
  const PromptPlace place = PromptPlaceBelow(console, terminalRows);
  return std::string(TerminalReset()) + CursorPosition(place.Row, 0) + std::string(place.NewLine ? "\r\n" : EraseBelow);
}

std::string FarewellRewritten(const ConsoleState& console, const AnsiLook& look, int terminalCols) {
  const RowBytes bytes = {[&look](uint8_t attr) { return PenBytes(attr, look); },
                          [&look](uint8_t character) { return CellGlyph(character, look.Chars); },
                          std::string(DefaultPen), "\r\n"};
  // Wrapping comes back on only after the rows, which would wrap at a full width.
  return std::string(DefaultPen) + std::string(ClearAll) + CursorPosition(0, 0) +
         KeptRowsText(console, terminalCols, bytes) + std::string(TerminalReset());
}

std::string_view TerminalReset() { return "\x1b[0m\x1b[?25h\x1b[?7h"; }
