#include "terminal_layout.h"

#include <gtest/gtest.h>

namespace {

TEST(TerminalLayout, PictureSizesWorkedOutByHand) {
  struct Case {
    int Cols, Rows;
    bool Sharp;
    TerminalLayout Want;
  };
  // {FirstColumn, Left, Top, Cols, Rows, BandTop, BandRows, BandPixelTop, BandPixelRows}
  const Case cases[] = {
      // Two screen columns a cell: the right 160 columns; 3.33 rows a cell.
      {80, 25, false, {160, 0, 0, 80, 25, 1, 22, 3, 74}},
      {80, 24, false, {160, 0, 0, 80, 24, 1, 22, 3, 74}},
      {132, 43, false, {56, 0, 0, 132, 43, 1, 22, 3, 74}},
      // Large enough for the whole screen at 4:3: centred, black beside.
      {200, 62, false, {0, 17, 0, 166, 62, 1, 23, 3, 74}},
      {300, 100, false, {0, 16, 0, 267, 100, 2, 36, 4, 72}},
      // Pixels: the whole screen, 4.8 columns and 8 rows a cell.
      {80, 25, true, {0, 6, 0, 67, 25, 0, 10, 0, 80}},
      // Too few rows even for the band at two columns a cell.
      {40, 10, false, {130, 0, 0, 40, 10, 0, 10, 0, 79}},
  };
  for (const Case& c : cases) {
    TerminalLayout got = LayOutPicture(c.Cols, c.Rows, c.Sharp);
    const TerminalLayout& w = c.Want;
    SCOPED_TRACE(std::to_string(c.Cols) + " x " + std::to_string(c.Rows) + (c.Sharp ? " sharp" : ""));
    EXPECT_EQ(got.FirstColumn, w.FirstColumn);
    EXPECT_EQ(got.Left, w.Left);
    EXPECT_EQ(got.Top, w.Top);
    EXPECT_EQ(got.Cols, w.Cols);
    EXPECT_EQ(got.Rows, w.Rows);
    EXPECT_EQ(got.BandTop, w.BandTop);
    EXPECT_EQ(got.BandRows, w.BandRows);
    EXPECT_EQ(got.BandPixelTop, w.BandPixelTop);
    EXPECT_EQ(got.BandPixelRows, w.BandPixelRows);
  }
}

}  // namespace
