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

void AppendGlyph(std::string& out, uint8_t character, const TerminalKind& kind) {
  if (kind.Utf8)
    AppendUtf8(out, Cp437Glyphs[character]);
  else
    out += NarrowGlyphOf(character).Ascii;
}

}  // namespace

std::string LastScreenText(const ConsoleState& console, const TerminalKind& kind, int width) {
  std::string out;
  const int margin = LeftColumnsToDrop(console, width);
  for (int y = 0; y < RowsToKeep(console); ++y) {
    const int used = UsedColumns(console.Screen[y]);
    // A row still too wide goes on on the next line, never through the terminal's own wrap.
    for (const auto& [first, end] : RowPieces(console.Screen[y], margin, used, width)) {
      if (first > margin) out += Padded(Capability("sgr0")) + "\r\n";
      for (int x = first; x < end; ++x) {
        const Cell& cell = console.Screen[y][x];
        if (x == first || cell.Attr != console.Screen[y][x - 1].Attr) out += ColoursFor(cell.Attr, kind);
        AppendGlyph(out, cell.Char, kind);
      }
    }
    if (used > 0) out += Padded(Capability("sgr0"));
    out += "\r\n";
  }
  return out;
}

std::string CursorBelowLastScreen(const ConsoleState& console, int terminalRows) {
  const PromptPlace place = PromptPlaceBelow(console, terminalRows);
  return WithNumbers("cup", place.Row, 0) + (place.NewLine ? "\r\n" : "");
}
