#include "vga_palette.h"

#include <gtest/gtest.h>

namespace {

TEST(VgaPalette, KnownColoursOfTheDefaultPalette) {
  struct Case {
    int Index;
    uint32_t Argb;
  };
  const Case cases[] = {
      {0, 0xFF000000},   {1, 0xFF0000AA},   {6, 0xFFAA5500},   {7, 0xFFAAAAAA},   {15, 0xFFFFFFFF}, {16, 0xFF000000},
      {24, 0xFF717171},  {31, 0xFFFFFFFF},  {32, 0xFF0000FF},  {36, 0xFFFF00FF},  {40, 0xFFFF0000}, {44, 0xFFFFFF00},
      {48, 0xFF00FF00},  {52, 0xFF00FFFF},  {55, 0xFF0041FF},  {56, 0xFF7D7DFF},  {80, 0xFFB6B6FF}, {104, 0xFF000071},
      {176, 0xFF000041}, {247, 0xFF2D3141}, {248, 0xFF000000}, {255, 0xFF000000},
  };
  auto palette = ArgbPalette();
  for (const Case& c : cases) EXPECT_EQ(palette[c.Index], c.Argb) << "index " << c.Index;
}

TEST(VgaPalette, EachHueSetIsARingOfTwentyFourSteps) {
  // Neighbours differ in one channel only, the ring closes on itself.
  for (int set = 0; set < 9; ++set) {
    for (int step = 0; step < 24; ++step) {
      const DacColour& a = VgaPalette[32 + 24 * set + step];
      const DacColour& b = VgaPalette[32 + 24 * set + (step + 1) % 24];
      int changed = (a.Red != b.Red) + (a.Green != b.Green) + (a.Blue != b.Blue);
      EXPECT_EQ(changed, 1) << "set " << set << " step " << step;
    }
  }
}

}  // namespace
