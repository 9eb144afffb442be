// The terminal output's bytes for a walk through the program and for random
// updates after it, each followed by the screen the console holds, for the
// model-terminal test (output_model_test.py) to compare cell for cell.
//
// Usage: output_model_driver TERM CHARSET SEED UPDATES
// Writes records: "U <length>\n" and the update's bytes, then "E " and the
// console's screen as JSON on one line.
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "console/cp437.h"
#include "console/output/pc_colours.h"
#include "console/output/terminal_screen.h"
#include "console/terminal/terminal_facts.h"
#include "console/terminal/terminfo_strings.h"
#include "testing/walk_screens.h"

namespace {

std::string JsonText(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      static_cast<void>(std::snprintf(escaped, sizeof escaped, "\\u%04x", c));
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// What the terminal should show in a cell: its text and whether it is the
// line-drawing set's character.
std::pair<std::string, bool> Expected(uint8_t byte, const AnsiLook& look) {
  if (look.Chars == Charset::Ascii && !look.Strings->LineDrawingOn.empty()) {
    const char letter = NarrowGlyphOf(byte).LineDrawing;
    if (letter > 0 && look.Strings->LineDrawing[static_cast<unsigned char>(letter)] != 0)
      return {std::string(1, look.Strings->LineDrawing[static_cast<unsigned char>(letter)]), true};
  }
  std::string glyph = CellGlyph(byte, look.Chars);
  return {glyph, false};
}

void WriteRecord(const std::string& bytes, const ConsoleState& console, const AnsiLook& look) {
  std::printf("U %zu\n", bytes.size());
  static_cast<void>(std::fwrite(bytes.data(), 1, bytes.size(), stdout));
  const int colours = look.Colour ? look.Strings->Colours : 0;
  std::string json = "{\"cells\": [";
  for (int y = 0; y < ScreenRows; ++y) {
    json += y ? ", [" : "[";
    for (int x = 0; x < ScreenCols; ++x) {
      const Cell& cell = console.Screen[y][x];
      const auto [glyph, lineDrawing] = Expected(cell.Char, look);
      const TerminalColours pen = TerminalColoursOf(cell.Attr, colours);
      json += (x ? ", [" : "[") + JsonText(glyph) + ", " + std::to_string(lineDrawing) + ", " +
              std::to_string(pen.Foreground) + ", " + std::to_string(pen.Background) + ", " + std::to_string(pen.Bold) +
              ", " + std::to_string(pen.Reverse) + "]";
    }
    json += "]";
  }
  const TerminalCursor cursor = TerminalCursorOf(console, look.ReaderCursor);
  json += "], \"cursor\": [" + std::to_string(cursor.Row) + ", " + std::to_string(cursor.Col) + ", " +
          std::to_string(cursor.Visible) + "]}";
  std::printf("E %s\n", json.c_str());
}

// A change of the kinds the screens make: text in any colours, a blank
// area, rows moved up a line (the browser), the cursor moved or hidden.
void Change(ConsoleState& console, std::mt19937& random) {
  const auto below = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const auto attr = [&]() { return static_cast<uint8_t>(below(256)); };
  switch (below(4)) {
    case 0: {
      const int row = below(ScreenRows), col = below(ScreenCols), length = 1 + below(30);
      const uint8_t colour = attr();
      for (int x = col; x < col + length && x < ScreenCols; ++x)
        console.Screen[row][x] = Cell{static_cast<uint8_t>(below(256)), colour};
      break;
    }
    case 1: {
      const int top = below(ScreenRows), left = below(ScreenCols);
      const Cell blank{' ', attr()};
      for (int y = top; y < top + 1 + below(8) && y < ScreenRows; ++y)
        for (int x = left; x < ScreenCols; ++x) console.Screen[y][x] = blank;
      break;
    }
    case 2: {
      const int bottom = below(2) ? ScreenRows - 1 : ScreenRows - 2;
      for (int y = 0; y < bottom; ++y)
        for (int x = 0; x < ScreenCols; ++x) console.Screen[y][x] = console.Screen[y + 1][x];
      for (int x = 0; x < ScreenCols; ++x) console.Screen[bottom][x] = Cell{static_cast<uint8_t>('a' + x % 26), 0x70};
      break;
    }
    default:
      console.CursorY = static_cast<uint8_t>(below(ScreenRows));
      console.CursorX = static_cast<uint8_t>(below(ScreenCols));
      console.CursorStart = below(2) ? CursorHiddenBit : 6;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    static_cast<void>(std::fprintf(stderr, "usage: output_model_driver TERM CHARSET SEED UPDATES\n"));
    return 2;
  }
  setenv("TERM", argv[1], 1);
  TerminalFacts facts = TerminalFactsHere();
  facts.AskedCharset = CharsetNamed(argv[2]);
  const OutputChoice choice = ChooseOutput(facts);
  TerminalStrings described;
  AnsiLook look;
  if (choice.Output == TerminalOutput::Refused || !ChosenLook(choice, argv[1], -1, described, look)) {
    static_cast<void>(std::fprintf(stderr, "output_model_driver: no output for TERM=%s\n", argv[1]));
    return 1;
  }
  std::mt19937 random(static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)));
  ShownTerminal shown;
  std::vector<WalkScreen> walk = WalkScreens();
  for (const WalkScreen& screen : walk) WriteRecord(ScreenUpdate(*screen.Screen, shown, look), *screen.Screen, look);
  ConsoleState& console = *walk.back().Screen;
  for (long n = std::strtol(argv[4], nullptr, 10); n > 0; --n) {
    for (int changes = 1 + static_cast<int>(random() % 4); changes > 0; --changes) Change(console, random);
    WriteRecord(ScreenUpdate(console, shown, look), console, look);
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
