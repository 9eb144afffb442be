#include "band_pixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "vga_palette.h"

namespace {

// At 80 x 25 a block is one screen column by 5/3 rows: block row 4 covers
// screen rows 9 and 10 (the band's cells start at screen row 3).
TEST(BandPixels, OnePixelStrokeLightsItsBlockInTheCellsMeanColour) {
  auto teaser = std::make_unique<TeaserState>();
  TerminalLayout layout = LayOutPicture(80, 25, false);
  auto palette = ArgbPalette();
  std::vector<uint32_t> blocks;
  const int width = 80 * BlocksPerCell;

  teaser->Screen[10 * ScreenWidth + 161] = 40;
  PoolBandPixels(*teaser, layout, palette, blocks);
  ASSERT_EQ(blocks.size(), static_cast<size_t>(width * 22 * BlocksPerCell));
  EXPECT_EQ(blocks[4 * width + 1], palette[40]);
  EXPECT_EQ(std::count(blocks.begin(), blocks.end(), palette[0]), static_cast<long>(blocks.size()) - 1);

  // Blue and red side by side in one cell: both purple, as the cell shows.
  teaser->Screen[10 * ScreenWidth + 160] = 1;
  teaser->Screen[10 * ScreenWidth + 161] = 4;
  PoolBandPixels(*teaser, layout, palette, blocks);
  EXPECT_EQ(blocks[4 * width + 0], 0xFF550055u);
  EXPECT_EQ(blocks[4 * width + 1], 0xFF550055u);
  EXPECT_EQ(blocks[5 * width + 0], palette[0]);
}

}  // namespace
