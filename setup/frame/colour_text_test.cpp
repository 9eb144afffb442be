#include "frame/colour_text.h"

#include <gtest/gtest.h>

#include "console/console.h"
#include "console/console_streams.h"
#include "console/memory_display.h"
#include "testing/fresh_console.h"

namespace {

class ColourTextTest : public ::testing::Test {
 protected:
  void SetUp() override { StartFreshConsole(Screen); }
  void TearDown() override { ReleaseConsole(); }
  std::string Text(int col, int row, int length) {
    std::string text;
    for (int c = col; c < col + length; ++c) text += static_cast<char>(Console.Screen[row - 1][c - 1].Char);
    return text;
  }
  uint8_t Attr(int col, int row) { return Console.Screen[row - 1][col - 1].Attr; }
  int Col() { return Console.CursorX + 1; }
  int Row() { return Console.CursorY + 1; }
  MemoryDisplay Screen;
};

TEST_F(ColourTextTest, CodesSetTheForegroundAndAreNotWritten) {
  Console.CurrentAttr = 0x17;
  WriteColored("`2 (`5Q`2)uit to Dos");
  EXPECT_EQ(Text(1, 1, 15), " (Q)uit to Dos ");
  EXPECT_EQ(Col(), 15);
  EXPECT_EQ(Attr(1, 1), 0x12);
  EXPECT_EQ(Attr(3, 1), 0x15);
  EXPECT_EQ(Attr(4, 1), 0x12);
}

TEST_F(ColourTextTest, OddCodes) {
  const struct {
    const char* text;
    const char* written;
    uint8_t attrAfter;
  } cases[] = {
      {"``5x", "5x", 0x87},                         // the second accent is the code character, and it is none
      {"`zab", "ab", 0x87},  {"`%hi", "hi", 0x0F},  // a colour clears the blink bit
      {"end`", "end", 0x87}, {"", "", 0x87},
  };
  for (auto c : cases) {
    SetUp();
    Console.CurrentAttr = 0x87;
    WriteColored(c.text);
    EXPECT_EQ(Text(1, 1, static_cast<int>(strlen(c.written))), c.written) << c.text;
    EXPECT_EQ(Col(), 1 + static_cast<int>(strlen(c.written))) << c.text;
    EXPECT_EQ(Console.CurrentAttr, c.attrAfter) << c.text;
  }
}

// An unknown code in wrapped text sets black; empty text still moves.
TEST_F(ColourTextTest, WrappedUnknownCodeAndEmptyText) {
  Console.CurrentAttr = 0x17;
  WriteWrapped(5, 3, 20, "`zab");
  EXPECT_EQ(Text(5, 3, 2), "ab");
  EXPECT_EQ(Attr(5, 3), 0x10);
  WriteWrapped(9, 9, 20, "");
  EXPECT_EQ(Col(), 9);
  EXPECT_EQ(Row(), 9);
}

TEST_F(ColourTextTest, NoticeWrapsAsTheSysopSeesIt) {
  WriteWrapped(4, 14, 65,
               "`5PLEASE READ: `2Configuration has already been set to a medium charge, meaning that the current "
               "settings will not unbalance the game.");
  EXPECT_EQ(Text(4, 14, 65), "PLEASE READ: Configuration has already been set to a medium      ");
  EXPECT_EQ(Attr(4, 14), 0x05);
  EXPECT_EQ(Attr(16, 14), 0x05);
  EXPECT_EQ(Attr(17, 14), 0x02);
  EXPECT_EQ(Text(4, 15, 65), "charge, meaning that the current settings will not unbalance     ");
  EXPECT_EQ(Text(4, 16, 65), "the game." + std::string(56, ' '));
  EXPECT_EQ(Text(1, 15, 3), "   ");
  EXPECT_EQ(Col(), 13);
  EXPECT_EQ(Row(), 16);
}

TEST_F(ColourTextTest, WrapCasesInANarrowColumn) {
  const struct {
    const char* text;
    const char* rows[3];
    int endCol, endRow;
  } cases[] = {
      {"abcd efgh", {"abcd ", "efgh", ""}, 5, 2},
      {"abcd efg", {"abcd efg", "", ""}, 9, 1},
      {"abcdefghijkl", {"abcdefghi", "jkl", ""}, 4, 2},
      {"abcd-efghi jklmn", {"abcd-", "efghi ", "jklmn"}, 6, 3},
  };
  for (auto c : cases) {
    SetUp();
    WriteWrapped(1, 1, 10, c.text);
    for (int r = 0; r < 3; ++r) {
      std::string row = Text(1, r + 1, 10);
      row.erase(row.find_last_not_of(' ') + 1);
      std::string expected = c.rows[r];
      expected.erase(expected.find_last_not_of(' ') + 1);
      EXPECT_EQ(row, expected) << c.text << " row " << r + 1;
    }
    EXPECT_EQ(Col(), c.endCol) << c.text;
    EXPECT_EQ(Row(), c.endRow) << c.text;
  }
}

}  // namespace
