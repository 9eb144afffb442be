#include "console/output/terminal_farewell.h"

#include "console/last_screen.h"
#include "console/output/terminal_screen.h"

namespace {

RowBytes RowBytesOf(const AnsiLook& look, const std::string& lineEnd) {
  return {[&look](uint8_t attr) { return PenBytesOnOwnBackground(attr, look); },
          [&look](uint8_t character) { return CellGlyph(character, look.Chars); }, look.Strings->Reset, lineEnd};
}

// Each row from `row` to the end of the screen erased with `line`; the
// cursor ends at the start of `row`.
std::string EraseRowByRow(int row, int terminalRows, const TerminalStrings& strings) {
  std::string out;
  for (int y = row; y < terminalRows; ++y) out += strings.CursorTo(y, 0) + strings.EraseLine;
  return out + strings.CursorTo(row, 0);
}

// From the cursor, which stands at the start of a row, to the end of the
// screen; row by row where the terminal has no erase for it.
std::string EraseBelow(int row, int terminalRows, const TerminalStrings& strings) {
  if (!strings.EraseBelow.empty()) return strings.EraseBelow;
  if (strings.EraseLine.empty()) return {};
  return EraseRowByRow(row, terminalRows, strings);
}

std::string Leaving(const TerminalStrings& strings) { return strings.Leaving() + strings.AltScreenOff; }

}  // namespace

std::string FarewellBytes(const ConsoleState& console, int terminalRows, const TerminalStrings& strings) {
  const PromptPlace place = PromptPlaceBelow(console, terminalRows);
  return Leaving(strings) + strings.CursorTo(place.Row, 0) +
         (place.NewLine ? std::string("\r\n") : EraseBelow(place.Row, terminalRows, strings));
}

std::string FarewellRewritten(const ConsoleState& console, const AnsiLook& look, int terminalCols) {
  const TerminalStrings& strings = *look.Strings;
  // Wrapping comes back on only after the rows, which would wrap at a full width.
  return strings.Reset + strings.Clear + strings.CursorTo(0, 0) +
         KeptRowsText(console, terminalCols, RowBytesOf(look, "\r\n")) + Leaving(strings);
}

std::string FarewellAfterAltScreen(const ConsoleState& console, const AnsiLook& look, int terminalCols) {
  return Leaving(*look.Strings) + KeptRowsText(console, terminalCols, RowBytesOf(look, "\r\n"));
}

std::string FarewellOverwritten(const ConsoleState& console, const AnsiLook& look, int terminalCols, int terminalRows) {
  const TerminalStrings& strings = *look.Strings;
  std::string out =
      strings.CursorTo(0, 0) + KeptRowsText(console, terminalCols, RowBytesOf(look, strings.EraseLine + "\r\n"));
  // The rows written, a long row's pieces counted; glyphs and colours hold no line end.
  int written = 0;
  for (size_t at = out.find("\r\n"); at != std::string::npos; at = out.find("\r\n", at + 2)) ++written;
  out = Leaving(strings) + out;
  // Erased row by row: GNU screen copies a screen erased from its top-left
  // corner into its scrollback as it does a clear.
  if (strings.EraseLine.empty() || written >= terminalRows) return out;
  return out + EraseRowByRow(written, terminalRows, strings);
}

std::string_view TerminalReset() {
  static const std::string reset = AnsiBbsStrings().Leaving();
  return reset;
}
