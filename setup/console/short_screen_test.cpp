/*
 * Checks which row a 24-row terminal leaves out, and that the view built from that choice moves
 * text, cursor and marker together. Each test fills a console on the heap, then compares row
 * numbers or the text read back from the view.
 */
#include "console/short_screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Does not clip: the text must fit in the row from column 0.
void Write(ConsoleState& console, int row, const std::string& text, uint8_t attr = 0x07) {
  for (size_t x = 0; x < text.size(); ++x) console.Screen[row][x] = Cell{static_cast<uint8_t>(text[x]), attr};
}

// Trailing blanks are cut. On a row of blanks find_last_not_of gives npos, and adding 1 wraps it
// to 0, so the result is empty.
std::string RowOf(const ConsoleState& console, int row) {
  std::string text;
  for (const Cell& cell : console.Screen[row]) text += static_cast<char>(cell.Char);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

TEST(ShortScreen, TheLowestBlankRowAwayFromTheCursorIsLeftOut) {
  struct Case {
    const char* Name;
    int TextRows[4];  // rows with text, -1 for none
    int CursorRow;
    int Hidden;
  };
  // The names count rows from 1, the numbers from 0. In the second case text on 22 and 24 with the
  // cursor on 24 leaves 23 as the lowest blank row.
  const Case cases[] = {
      {"a menu: row 25 is blank", {3, 11, -1, -1}, 11, 24},
      {"a prompt on row 25 over a blank row 24", {0, 22, 24, -1}, 24, 23},
      {"the cursor on a blank row 25 keeps it", {0, 22, -1, -1}, 24, 23},
      {"rows 24 and 25 full: the blank row above", {0, 23, 24, -1}, 24, 22},
      {"a blank row between the text", {20, 21, 23, 24}, 24, 22},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto console = std::make_unique<ConsoleState>();
    for (int row : c.TextRows)
      if (row >= 0) Write(*console, row, "text");
    console->CursorY = static_cast<uint8_t>(c.CursorRow);
    EXPECT_EQ(HiddenRow(*console, 24), c.Hidden);
    // A terminal with all 25 rows hides none, whatever the screen holds.
    EXPECT_EQ(HiddenRow(*console, 25), -1);
  }
  // A coloured blank is no blank row; with none, row 24 goes.
  auto full = std::make_unique<ConsoleState>();
  for (auto& row : full->Screen)
    for (Cell& cell : row) cell = Cell{' ', 0x70};
  EXPECT_EQ(HiddenRow(*full, 24), 23);
  // The cursor now holds the row that would go, so the one above it goes instead.
  full->CursorY = 23;
  EXPECT_EQ(HiddenRow(*full, 24), 22);
}

TEST(ShortScreenView, RowsBelowTheHiddenOneMoveUpWithTheCursorAndMarker) {
  auto console = std::make_unique<ConsoleState>();
  Write(*console, 0, "Title");
  Write(*console, 22, "(Z) last item");
  Write(*console, 24, " Select: (0 To Quit):");
  // Row 24 has text and the cursor, so blank row 23 is hidden and the prompt moves from 24 to 23.
  console->CursorY = 24;
  console->CursorX = 22;
  console->FocusRow = 24;
  console->FocusCol = 0;
  auto view = std::make_unique<ConsoleState>();
  ShortScreenView(*console, 24, *view);
  EXPECT_EQ(RowOf(*view, 0), "Title");
  EXPECT_EQ(RowOf(*view, 22), "(Z) last item");
  EXPECT_EQ(RowOf(*view, 23), " Select: (0 To Quit):");
  EXPECT_EQ(RowOf(*view, 24), "");
  EXPECT_EQ(view->CursorY, 23);
  EXPECT_EQ(view->CursorX, 22);
  EXPECT_EQ(view->FocusRow, 23);
  // Above the hidden row nothing moves.
  console->CursorY = 5;
  console->FocusRow = 5;
  // The same view is filled again; row 23 is still the hidden one, as row 24 keeps its text
  // without the cursor.
  ShortScreenView(*console, 24, *view);
  EXPECT_EQ(view->CursorY, 5);
  EXPECT_EQ(view->FocusRow, 5);
  EXPECT_EQ(RowOf(*view, 23), " Select: (0 To Quit):");
}

}  // namespace
