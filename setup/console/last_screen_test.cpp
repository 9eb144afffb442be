#include "console/last_screen.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Mark {
  int Row, Col;  // 0-based
  Cell Look;
};

TEST(LastScreenTest, RowsToKeepReachTheLastUsedRowOrTheCursor) {
  struct Case {
    const char* name;
    std::vector<Mark> marks;
    int cursorCol, cursorRow;  // 0-based
    int rows;
  };
  const Case cases[] = {
      {"blank screen, cursor at the top", {}, 0, 0, 0},
      {"cursor inside row 1 keeps it", {}, 5, 0, 1},
      {"cursor at the start of a row keeps the rows above it", {}, 0, 3, 3},
      {"text below the cursor", {{10, 4, Cell{'x', 0x07}}}, 0, 0, 11},
      {"text above the cursor", {{10, 4, Cell{'x', 0x07}}}, 0, 20, 20},
      {"a space on a coloured background is used", {{5, 79, Cell{' ', 0x17}}}, 0, 0, 6},
      {"0, 255 and spaces in black are blank",
       {{5, 0, Cell{0, 0x0F}}, {6, 1, Cell{0xFF, 0x0E}}, {7, 2, Cell{' ', 0x0C}}}, 0, 1, 1},
      {"text on the last row", {{24, 0, Cell{'x', 0x07}}}, 0, 0, 25},
      {"cursor inside the last row", {}, 1, 24, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConsoleState console;
    for (const Mark& mark : c.marks) console.Screen[mark.Row][mark.Col] = mark.Look;
    console.CursorX = static_cast<uint8_t>(c.cursorCol);
    console.CursorY = static_cast<uint8_t>(c.cursorRow);
    EXPECT_EQ(RowsToKeep(console), c.rows);
  }
}

TEST(LastScreenTest, UsedColumnsEndAtTheLastCellThatIsNotBlank) {
  Cell row[ScreenCols];
  EXPECT_EQ(UsedColumns(row), 0);
  row[3] = Cell{'a', 0x07};
  row[9] = Cell{' ', 0x70};
  row[20] = Cell{' ', 0x0F};
  EXPECT_EQ(UsedColumns(row), 10);
  row[79] = Cell{'z', 0x07};
  EXPECT_EQ(UsedColumns(row), 80);
}

}  // namespace
