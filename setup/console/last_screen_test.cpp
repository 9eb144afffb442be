#include "console/last_screen.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Mark {
  int Row, Col;  // 0-based
  Cell Look;
};

TEST(LastScreenTest, RowsToKeepEndAtTheCursor) {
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
      {"a full screen below the cursor", {{24, 0, Cell{'x', 0x07}}, {10, 4, Cell{' ', 0x17}}}, 0, 2, 2},
      {"text above the cursor", {{10, 4, Cell{'x', 0x07}}}, 0, 20, 20},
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

TEST(LastScreenTest, ANarrowTerminalLosesTheSharedLeftMarginOnly) {
  ConsoleState console;
  console.Screen[0][23] = Cell{'T', 0x0A};
  console.Screen[0][56] = Cell{'.', 0x0A};
  console.Screen[2][30] = Cell{'x', 0x07};
  console.CursorY = 3;
  EXPECT_EQ(LeftColumnsToDrop(console, 80), 0);
  EXPECT_EQ(LeftColumnsToDrop(console, 57), 0);
  EXPECT_EQ(LeftColumnsToDrop(console, 40), 23);
  console.Screen[1][0] = Cell{' ', 0x10};  // a coloured blank counts as used
  EXPECT_EQ(LeftColumnsToDrop(console, 40), 0);
  console.CursorY = 1;  // rows below the cursor are not reprinted
  EXPECT_EQ(LeftColumnsToDrop(console, 40), 23);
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
