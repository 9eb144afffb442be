#include "console/output/terminal_farewell.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

TEST(TerminalFarewellTest, BelowTheLastRowTheTerminalScrolls) {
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

// Where the request to enlarge stands, the kept rows replace it.
TEST(TerminalFarewellTest, KeptRowsReplaceTheRequest) {
  auto console = std::make_unique<ConsoleState>();
  const std::string line = "   Thank you for using this product.";
  for (size_t x = 0; x < line.size(); ++x) console->Screen[1][x] = Cell{static_cast<uint8_t>(line[x]), 0x0A};
  console->CursorY = 2;
  // Cleared, the rows from the top, cut at 20 columns, black as the terminal's
  // own background; wrapping on again only after them.
  EXPECT_EQ(FarewellRewritten(*console, AnsiLook{}, 20),
            "\x1b[0m\x1b[2J\x1b[H\r\n\x1b[0;1;32mThank you for using \x1b[0m\r\n" + std::string(TerminalReset()));
}

}  // namespace
