/*
 * Runs a table of attribute bytes and colour counts through TerminalColoursOf and compares all
 * five fields of each result.
 */
#include "console/output/pc_colours.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(PcColoursTest, AttributesInSixteenEightAndNoColours) {
  struct Case {
    uint8_t attr;
    int colourCount;
    TerminalColours expected;
  };
  // Expected values follow the struct's order: Foreground, Background, Bold, Blink, Reverse. In
  // 0x9C bit 7 is the blink, background 1 becomes 4, and foreground 12 becomes 1 + 8 = 9.
  const Case cases[] = {
      {0x07, 16, {7, 0, false, false, false}},  // light grey on black
      {0x01, 16, {4, 0, false, false, false}},  // blue
      {0x03, 16, {6, 0, false, false, false}},  // cyan
      {0x04, 16, {1, 0, false, false, false}},  // red
      {0x06, 16, {3, 0, false, false, false}},  // brown
      {0x0A, 16, {10, 0, false, false, false}}, {0x0A, 8, {2, 0, true, false, false}},
      {0x4E, 16, {11, 1, false, false, false}},  // yellow on red
      {0x4E, 8, {3, 1, true, false, false}},    {0x70, 16, {0, 7, false, false, false}},
      {0x9C, 16, {9, 4, false, true, false}},  // blinking light red on blue
      {0x70, 0, {-1, -1, false, false, true}},  {0x0F, 0, {-1, -1, true, false, false}},
  };
  for (const Case& c : cases) {
    // The int makes the attribute print as a number; a uint8_t would stream as a character.
    SCOPED_TRACE(testing::Message() << "attr " << int{c.attr} << " in " << c.colourCount);
    const TerminalColours got = TerminalColoursOf(c.attr, c.colourCount);
    EXPECT_EQ(got.Foreground, c.expected.Foreground);
    EXPECT_EQ(got.Background, c.expected.Background);
    EXPECT_EQ(got.Bold, c.expected.Bold);
    EXPECT_EQ(got.Blink, c.expected.Blink);
    EXPECT_EQ(got.Reverse, c.expected.Reverse);
  }
}

}  // namespace
