#include "terminal_cells.h"

#include <gtest/gtest.h>

namespace {

CellGrid Grid(int cols, int rows, TerminalCell fill) {
  return CellGrid{cols, rows, std::vector<TerminalCell>(static_cast<size_t>(cols * rows), fill)};
}

TEST(TerminalCells, SendsOnlyRunsOfChangedCells) {
  TerminalCaps caps{TerminalColours::Indexed256, TerminalCharset::Utf8, TerminalGraphics::Symbols};
  CellGrid shown = Grid(8, 2, TerminalCell{0, 0, 0});  // nothing known yet
  CellGrid wanted = Grid(8, 2, TerminalCell{U' ', 16, 16});
  std::string out;
  AppendChangedCells(out, shown, wanted, 10, 5, caps);
  // A space shows only its background.
  EXPECT_EQ(out, "\x1b[6;11H\x1b[48;5;16m        \x1b[7;11H        ");

  // A run, a blank cell written again rather than a move, a cell after a
  // longer gap reached by a move along the row; a full block shows only its
  // foreground; each colour is sent when it changes.
  wanted.Cells[0] = {U'\u2580', 196, 16};
  wanted.Cells[1] = {U'\u2580', 196, 16};
  wanted.Cells[3] = {U'\u2584', 46, 16};
  wanted.Cells[8 + 2] = {U'\u2588', 46, 46};
  wanted.Cells[8 + 7] = {U'\u2580', 196, 16};
  out.clear();
  AppendChangedCells(out, shown, wanted, 10, 5, caps);
  EXPECT_EQ(out,
            "\x1b[6;11H\x1b[38;5;196;48;5;16m\xE2\x96\x80\xE2\x96\x80 \x1b[38;5;46m\xE2\x96\x84"
            "\x1b[7;13H\xE2\x96\x88\x1b[4C\x1b[38;5;196m\xE2\x96\x80");
  out.clear();
  AppendChangedCells(out, shown, wanted, 10, 5, caps);
  EXPECT_EQ(out, "") << "nothing changed";
}

TEST(TerminalCells, CharactersAndColoursInTheTerminalsOwnForm) {
  struct Case {
    TerminalCaps Caps;
    TerminalCell Cell;
    std::string Bytes;
  };
  const Case cases[] = {
      {{TerminalColours::Direct, TerminalCharset::Utf8, {}},
       {U'\u2590', 0xFF8000, 0},
       "\x1b[38;2;255;128;0;48;2;0;0;0m\xE2\x96\x90"},
      {{TerminalColours::Indexed16, TerminalCharset::Cp437, {}}, {U'\u2580', 12, 0}, "\x1b[94;40m\xDF"},
      {{TerminalColours::Indexed8, TerminalCharset::Cp437, {}}, {U'\u2588', 3, 1}, "\x1b[33m\xDB"},
      {{TerminalColours::Indexed8, TerminalCharset::Ascii, {}}, {U'#', 2, 0}, "\x1b[32;40m#"},
      {{TerminalColours::Indexed8, TerminalCharset::Ascii, {}}, {U'\u2580', 2, 0}, "\x1b[32;40m?"},
      {{TerminalColours::Indexed8, TerminalCharset::Ascii, {}}, {U'\x1b', 2, 0}, "\x1b[40m "},
  };
  for (const Case& c : cases) {
    CellGrid shown = Grid(1, 1, TerminalCell{0, 0, 0});
    CellGrid wanted = Grid(1, 1, c.Cell);
    std::string out;
    AppendChangedCells(out, shown, wanted, 0, 0, c.Caps);
    EXPECT_EQ(out, "\x1b[1;1H" + c.Bytes);
  }
}

}  // namespace
