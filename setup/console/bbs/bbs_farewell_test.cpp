#include "console/bbs/bbs_farewell.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

TEST(BbsFarewellTest, BelowTheLastRowTheTerminalScrolls) {
  auto console = std::make_unique<ConsoleState>();
  console->Screen[1][0] = Cell{'x', 0x0A};
  console->Screen[20][0] = Cell{'x', 0x0A};
  console->CursorY = 2;
  const std::string reset(TerminalReset());
  // The rows below the prompt's are cleared of the old screen.
  EXPECT_EQ(FarewellBytes(*console, 25), reset + "\x1b[3H\x1b[J");
  console->CursorY = 24;
  console->CursorX = 1;
  EXPECT_EQ(FarewellBytes(*console, 25), reset + "\x1b[25H\r\n");
  EXPECT_EQ(FarewellBytes(*console, 50), reset + "\x1b[26H\x1b[J");
}

}  // namespace
