#include "console/bbs/bbs_farewell.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(BbsFarewellTest, TheShellGoesOnBelowTheRowsThatHoldSomething) {
  struct Case {
    const char* name;
    int textRow, backgroundRow;  // -1: none
    int cursorRow, cursorCol;
    int kept;
  };
  const Case cases[] = {
      {"blank", -1, -1, 0, 0, 0},
      {"closing line on row 2", 1, -1, 2, 0, 2},
      {"cursor within a row", 0, -1, 4, 3, 5},
      {"a coloured band", -1, 24, 0, 0, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto console = std::make_unique<ConsoleState>();
    if (c.textRow >= 0) console->Screen[c.textRow][10] = Cell{'x', 0x07};
    if (c.backgroundRow >= 0) console->Screen[c.backgroundRow][0] = Cell{' ', 0x70};
    console->CursorY = static_cast<uint8_t>(c.cursorRow);
    console->CursorX = static_cast<uint8_t>(c.cursorCol);
    EXPECT_EQ(KeptRows(*console), c.kept);
  }
}

TEST(BbsFarewellTest, BelowTheLastRowTheTerminalScrolls) {
  auto console = std::make_unique<ConsoleState>();
  console->Screen[1][0] = Cell{'x', 0x0A};
  const std::string reset(TerminalReset());
  EXPECT_EQ(FarewellBytes(*console, 25), reset + "\x1b[3H");
  console->Screen[24][0] = Cell{'x', 0x0A};
  EXPECT_EQ(FarewellBytes(*console, 25), reset + "\x1b[25H\r\n");
  EXPECT_EQ(FarewellBytes(*console, 50), reset + "\x1b[26H");
}

}  // namespace
