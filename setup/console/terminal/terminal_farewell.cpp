#include "console/terminal/terminal_farewell.h"

#include "console/cp437.h"
#include "console/last_screen.h"
#include "console/pc_colours.h"

namespace {

std::string WithNumbers(const char* capability, int first, int second = 0) {
  const std::string format = Capability(capability);
  if (format.empty()) return {};
  const char* text = tiparm(format.c_str(), first, second);
  return text ? Padded(text) : "";
}

std::string ColoursFor(uint8_t attr, const TerminalKind& kind) {
  const TerminalColours colours = TerminalColoursOf(attr, kind.ColourCount);
  std::string out = Padded(Capability("sgr0"));
  if (colours.Bold) out += Padded(Capability("bold"));
  if (colours.Blink) out += Padded(Capability("blink"));
  if (colours.Reverse) out += Padded(Capability("rev"));
  if (kind.ColourCount > 0) out += WithNumbers("setaf", colours.Foreground) + WithNumbers("setab", colours.Background);
  return out;
}

std::string Glyph(uint8_t character, const TerminalKind& kind) {
  std::string out;
  if (kind.Utf8)
    AppendUtf8(out, Cp437Glyphs[character]);
  else
    out += NarrowGlyphOf(character).Ascii;
  return out;
}

RowBytes RowBytesOf(const TerminalKind& kind, const std::string& lineEnd) {
  return {[&kind](uint8_t attr) { return ColoursFor(attr, kind); },
          [&kind](uint8_t character) { return Glyph(character, kind); }, Padded(Capability("sgr0")), lineEnd};
}

// Each row from `row` to the end of the screen erased with `line`; the
// cursor ends at the start of `row`.
std::string EraseRowByRow(int row, int terminalRows, const std::string& line) {
  std::string out;
  for (int y = row; y < terminalRows; ++y) out += WithNumbers("cup", y, 0) + line;
  return out + WithNumbers("cup", row, 0);
}

// From the cursor, which stands at the start of a row, to the end of the
// screen; row by row where the terminal has no erase for it.
std::string EraseBelow(int row, int terminalRows) {
  const std::string below = Padded(Capability("ed"));
  if (!below.empty()) return below;
  const std::string line = Padded(Capability("el"));
  if (line.empty()) return {};
  return EraseRowByRow(row, terminalRows, line);
}

}  // namespace

std::string LastScreenText(const ConsoleState& console, const TerminalKind& kind, int width) {
  return KeptRowsText(console, width, RowBytesOf(kind, "\r\n"));
}

std::string CursorBelowLastScreen(const ConsoleState& console, int terminalRows) {
  const PromptPlace place = PromptPlaceBelow(console, terminalRows);
  if (place.NewLine) return WithNumbers("cup", place.Row, 0) + "\r\n";
  return WithNumbers("cup", place.Row, 0) + Padded(Capability("sgr0")) + EraseBelow(place.Row, terminalRows);
}

std::string LastScreenOverwritten(const ConsoleState& console, const TerminalKind& kind, int width, int terminalRows) {
  const std::string line = Padded(Capability("el"));
  std::string out = WithNumbers("cup", 0, 0) + KeptRowsText(console, width, RowBytesOf(kind, line + "\r\n"));
  // The rows written; glyphs and colours hold no line end.
  int written = 0;
  for (size_t at = out.find("\r\n"); at != std::string::npos; at = out.find("\r\n", at + 2)) ++written;
  // Erased row by row: GNU screen copies a screen erased from its top-left
  // corner into its scrollback as it does a clear.
  if (line.empty() || written >= terminalRows) return out;
  return out + EraseRowByRow(written, terminalRows, line);
}
