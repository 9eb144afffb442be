#include "console/output/terminal_screen.h"

#include <gtest/gtest.h>

#include <memory>

#include "console/cp437.h"
#include "console/output/cell_changes.h"

namespace {

// A blank console with the cursor hidden at the top-left, and a terminal
// that already shows it.
class TerminalScreenTest : public testing::Test {
 protected:
  void SetUp() override {
    Console->CursorStart = 0x20;
    ScreenUpdate(*Console, Shown, Look);
  }

  void Put(int row, int col, std::string_view text, uint8_t attr) {
    for (const char c : text) Console->Screen[row][col++] = Cell{static_cast<uint8_t>(c), attr};
  }

  std::string Update() { return ScreenUpdate(*Console, Shown, Look); }

  std::unique_ptr<ConsoleState> Console = std::make_unique<ConsoleState>();
  ShownTerminal Shown;
  AnsiLook Look;
};

std::string Printed(const std::string& bytes) { return testing::PrintToString(bytes); }

TEST_F(TerminalScreenTest, FirstUpdateClearsThenDrawsOnlyWhatIsNotBlank) {
  ShownTerminal fresh;
  Put(1, 2, "Hi", 0x0A);
  EXPECT_EQ(Printed(ScreenUpdate(*Console, fresh, Look)),
            Printed("\x1b[?7l\x1b[0;37;40m\x1b[2J\x1b[2;3H\x1b[1;32mHi\x1b[H\x1b[?25l"));
  // Nothing changed: nothing goes out.
  EXPECT_EQ(ScreenUpdate(*Console, fresh, Look), "");
}

TEST_F(TerminalScreenTest, MarkerMoveSendsTwoCellsAndTheCursor) {
  Put(3, 0, "\xfb", 0x0A);
  Console->CursorY = 11;
  Console->CursorX = 26;
  Update();
  Console->Screen[3][0] = Cell{' ', 0x07};
  Put(4, 0, "\xfb", 0x0A);
  // The erased cell takes the marker's colours, which are in force already.
  EXPECT_EQ(Printed(Update()), Printed("\x1b[4H \r\n\xfb\x1b[12;27H"));
}

TEST_F(TerminalScreenTest, ColoursOnlyWhenTheyChange) {
  struct Case {
    uint8_t first, second;
    bool colour;
    std::string expected;
  };
  const Case cases[] = {
      {0x07, 0x07, true, "ab"},
      {0x01, 0x04, true, "\x1b[34ma\x1b[31mb"},         // blue, red: the PC's order is not ANSI's
      {0x03, 0x06, true, "\x1b[36ma\x1b[33mb"},         // cyan, brown
      {0x0C, 0x04, true, "\x1b[1;31ma\x1b[0;31;40mb"},  // bright as bold; bold off by a reset
      {0x4E, 0x4E, true, "\x1b[1;33;41mab"},
      {0x9C, 0x1C, true, "\x1b[1;5;31;44ma\x1b[0;1;31;44mb"},  // blink
      {0x70, 0x07, true, "\x1b[30;47ma\x1b[37;40mb"},
      // Without colours: bold for bright, reverse for any background.
      {0x01, 0x0F, false, "a\x1b[1mb"},
      {0x70, 0x4E, false, "\x1b[7ma\x1b[1mb"},
      {0x70, 0x07, false, "\x1b[7ma\x1b[0mb"},
      {0x8A, 0x0A, false, "\x1b[1;5ma\x1b[0;1mb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << int{c.first} << " " << int{c.second} << " colour " << c.colour);
    Look.Colour = c.colour;
    Shown = ShownTerminal{};
    SetUp();
    Put(0, 0, "a", c.first);
    Put(0, 1, "b", c.second);
    Console->CursorX = 2;
    EXPECT_EQ(Printed(Update()), Printed(c.expected));
    Put(0, 0, "  ", 0x07);
    Console->CursorX = 0;
    Update();
  }
}

TEST_F(TerminalScreenTest, ARowThatEmptiesIsErased) {
  Put(5, 0, std::string(80, 'x'), 0x07);
  Update();
  Put(5, 0, std::string(80, ' '), 0x07);
  Put(5, 0, "ab", 0x07);
  EXPECT_EQ(Printed(Update()), Printed("\x1b[6Hab\x1b[K\x1b[H"));
  // A background shown as reverse video is not what an erase paints.
  Look.Colour = false;
  Shown = ShownTerminal{};
  SetUp();
  Put(7, 0, std::string(80, ' '), 0x70);
  const std::string bytes = Update();
  EXPECT_EQ(bytes.find("\x1b[K"), std::string::npos);
  EXPECT_NE(bytes.find("\x1b[7m" + std::string(80, ' ')), std::string::npos) << Printed(bytes);
}

TEST_F(TerminalScreenTest, AScreenThatEmptiesBelowARowIsErasedInOne) {
  for (int row = 2; row < ScreenRows; ++row) Put(row, 0, "text", 0x1E);
  Update();
  // A window cleared in blue from row 3 down, with a title on row 3.
  for (int row = 2; row < ScreenRows; ++row) Put(row, 0, std::string(80, ' '), 0x10);
  Put(2, 0, "Bank", 0x1E);
  EXPECT_EQ(Printed(Update()), Printed("\x1b[3HBank\x1b[K\r\n\x1b[J\x1b[H"));
  // The erase painted what the screen holds: nothing more goes out.
  EXPECT_EQ(Update(), "");
}

TEST_F(TerminalScreenTest, TextThatMovesUpARowGoesUpWithTheScreen) {
  // The browser: 24 rows of text over a status bar, one line further down.
  const auto page = [this](int top) {
    for (int row = 0; row < 24; ++row)
      Put(row, 0, "line " + std::to_string(top + row) + std::string(60, static_cast<char>('a' + (top + row) % 26)),
          0x07);
    Put(24, 0, "Line " + std::to_string(top) + std::string(74, ' '), 0x70);
  };
  page(1);
  Update();
  page(2);
  const std::string bytes = Update();
  // A line feed on the bottom row, the new bottom row in the status bar's colours.
  EXPECT_EQ(bytes.rfind("\x1b[25H\n", 0), 0u) << Printed(bytes);
  EXPECT_LT(bytes.size(), 120u) << Printed(bytes);
  ShownTerminal repaint;
  EXPECT_EQ(Printed(ScreenUpdate(*Console, Shown, Look)), Printed(""));
  EXPECT_GT(ScreenUpdate(*Console, repaint, Look).size(), 1500u);
  // With a scrolling region a status bar full of text stays where it is.
  Look.ScrollRegion = true;
  Put(24, 20, std::string(59, '='), 0x70);
  Update();
  page(3);
  Put(24, 20, std::string(59, '='), 0x70);
  ShownTerminal withoutRegion = Shown;
  const std::string regionBytes = Update();
  // The status bar is not written again.
  EXPECT_LT(regionBytes.size() + 40, ScreenUpdate(*Console, withoutRegion, AnsiLook{}).size());
  EXPECT_EQ(regionBytes.rfind("\x1b[1;24r\x1b[24H", 0), 0u) << Printed(regionBytes);
  EXPECT_NE(regionBytes.find("\n\x1b[r"), std::string::npos) << Printed(regionBytes);
  EXPECT_EQ(Printed(ScreenUpdate(*Console, Shown, Look)), Printed(""));
  ShownTerminal fresh;
  ScreenUpdate(*Console, fresh, Look);
  for (int row = 0; row < ScreenRows; ++row)
    for (int col = 0; col < ScreenCols; ++col) EXPECT_TRUE(LooksSame(Shown.Screen[row][col], fresh.Screen[row][col]));
}

// One row short, the console is the short screen's view: nothing reaches
// row 25, which the terminal does not have, and the browser's Down goes up
// with the terminal's 24 rows.
TEST_F(TerminalScreenTest, ATerminalOneRowShortGetsItsRowsOnly) {
  ShownTerminal shortOne;
  shortOne.Rows = 24;
  const auto page = [this](int top) {
    for (int row = 0; row < 23; ++row)
      Put(row, 0, "line " + std::to_string(top + row) + std::string(60, static_cast<char>('a' + (top + row) % 26)),
          0x70);
    Put(23, 0, "Line " + std::to_string(top) + std::string(74, ' '), 0x4E);
  };
  page(1);
  Put(24, 0, "never drawn", 0x07);
  const std::string first = ScreenUpdate(*Console, shortOne, Look);
  EXPECT_EQ(first.find("\x1b[25"), std::string::npos) << Printed(first);
  EXPECT_EQ(first.find("never"), std::string::npos) << Printed(first);
  page(2);
  const std::string down = ScreenUpdate(*Console, shortOne, Look);
  // A line feed on the terminal's bottom row, row 24.
  EXPECT_EQ(down.rfind("\x1b[24H\n", 0), 0u) << Printed(down);
  EXPECT_EQ(down.find("\x1b[25"), std::string::npos) << Printed(down);
}

TEST_F(TerminalScreenTest, CursorMovesTakeTheShortestForm) {
  struct Case {
    std::vector<std::pair<int, int>> cells;  // row, column, from the top-left
    std::pair<int, int> cursor;
    std::string expected;
  };
  const Case cases[] = {
      {{{0, 0}, {0, 3}}, {0, 0}, "AbcA\r"},         // a short gap is written again
      {{{0, 0}, {0, 5}}, {0, 4}, "A\x1b[4CA\b\b"},  // a longer one is skipped
      // Down a column by cursor-down, not by a line feed, which a bridge may make CR LF.
      {{{2, 10}, {3, 10}}, {4, 11}, "\x1b[3;11HA\x1b[B\bA\x1b[B"},
      {{{2, 10}, {3, 0}}, {4, 0}, "\x1b[3;11HA\r\nA\r\n"},     // to the row below's start: CR LF
      {{{0, 79}, {1, 0}}, {0, 0}, "\x1b[79CA\x1b[2HA\x1b[H"},  // after the last column the cursor is not known
      {{{0, 40}}, {0, 1}, "\x1b[40CA\r\x1b[C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Printed(c.expected));
    Put(0, 0, "abcdef", 0x07);
    Update();
    for (const auto& [row, col] : c.cells) Console->Screen[row][col] = Cell{'A', 0x07};
    Console->CursorY = static_cast<uint8_t>(c.cursor.first);
    Console->CursorX = static_cast<uint8_t>(c.cursor.second);
    EXPECT_EQ(Printed(Update()), Printed(c.expected));
    for (const auto& [row, col] : c.cells) Console->Screen[row][col] = Cell{' ', 0x07};
    Console->CursorY = Console->CursorX = 0;
  }
}

TEST_F(TerminalScreenTest, TheCursorIsShownWhereTheConsoleHasIt) {
  Console->CursorStart = 14;
  Console->CursorY = 24;
  Console->CursorX = 79;
  EXPECT_EQ(Printed(Update()), Printed("\x1b[25;80H\x1b[?25h"));
  Console->CursorStart = 0x20;
  EXPECT_EQ(Printed(Update()), Printed("\x1b[?25l"));
}

TEST_F(TerminalScreenTest, ALargerTerminalGetsNothingBeyondTheScreen) {
  // Erases and scrolls reach the terminal's edges, and its clear paints the
  // background in force: in a larger terminal there is none of them.
  ShownTerminal larger;
  larger.Cols = 100;
  larger.Rows = 30;
  const auto page = [this](int top) {
    for (int row = 0; row < 24; ++row) {
      const std::string text = "line " + std::to_string(top + row);
      Put(row, 0, text + std::string(80 - text.size(), ' '), 0x70);
    }
  };
  page(0);
  Put(24, 0, std::string(80, ' '), 0x4E);
  const std::string first = ScreenUpdate(*Console, larger, Look);
  EXPECT_EQ(first.rfind("\x1b[?7l\x1b[0m\x1b[2J", 0), 0u) << Printed(first);
  // Every cell is drawn, the blank ones too.
  EXPECT_NE(first.find("line 0" + std::string(74, ' ')), std::string::npos) << Printed(first);
  EXPECT_NE(first.find(std::string(80, ' ')), std::string::npos) << Printed(first);
  // The browser's Down: rows drawn again, not scrolled.
  page(1);
  const std::string next = ScreenUpdate(*Console, larger, Look);
  for (const std::string& bytes : {first, next})
    for (const char* erase : {"\x1b[K", "\x1b[J", "\x1b[25H\n", "\x1b[1;24r"})
      EXPECT_EQ(bytes.find(erase), std::string::npos) << erase;
  EXPECT_EQ(ScreenUpdate(*Console, larger, Look), "");
}

TEST_F(TerminalScreenTest, ForAScreenReaderTheCursorShowsOnTheMarker) {
  Look.ReaderCursor = true;
  Put(5, 0, "\xfb", 0x0A);
  Console->CursorY = 5;
  Console->CursorX = 1;
  Console->FocusRow = 5;
  Console->FocusCol = 0;
  EXPECT_EQ(Printed(Update()), Printed("\x1b[6H\x1b[1;32m\xfb\r\x1b[?25h"));
  // Without a marker there, at the cursor.
  Put(5, 0, " ", 0x07);
  EXPECT_EQ(Printed(Update()), Printed("\x1b[0;37;40m "));
}

TEST(TerminalGlyphTest, NoByteOfContentIsAControlByte) {
  for (int byte = 0; byte < 256; ++byte) {
    SCOPED_TRACE(byte);
    const auto b = static_cast<uint8_t>(byte);
    const std::string cp437 = CellGlyph(b, Charset::Cp437), ascii = CellGlyph(b, Charset::Ascii);
    ASSERT_EQ(cp437.size(), 1u);
    ASSERT_EQ(ascii.size(), 1u);
    const auto shown = static_cast<uint8_t>(cp437[0]);
    EXPECT_TRUE(shown >= 0x20 && shown != 0x7F);
    EXPECT_TRUE(ascii[0] >= 0x20 && ascii[0] < 0x7F);
    // Printable code page 437 goes out as it is.
    if ((b >= 0x20 && b < 0x7F) || (b >= 0x80 && b < 0xFF)) {
      EXPECT_EQ(shown, b);
    }
    std::string utf8;
    AppendUtf8(utf8, Cp437Glyphs[b]);
    EXPECT_EQ(CellGlyph(b, Charset::Utf8), utf8);
  }
  // Look-alikes from code page 437 itself where it has them.
  EXPECT_EQ(CellGlyph(0x07, Charset::Cp437), "\xf9");
  EXPECT_EQ(CellGlyph(0x1B, Charset::Cp437), "<");
  EXPECT_EQ(CellGlyph(0xFF, Charset::Cp437), " ");
}

}  // namespace
