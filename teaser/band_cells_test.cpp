#include "band_cells.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "band_pixels.h"
#include "teaser_frame.h"
#include "terminal_layout.h"
#include "vga_palette.h"

namespace {

// Sparse and dense glyphs of every pattern, the same on every machine.
FontTable MixedFont() {
  FontTable font{};
  for (int c = 0; c < 256; ++c) {
    for (int r = 0; r < 16; ++r) {
      uint32_t h = static_cast<uint32_t>(c * 0x9E3779B1u) ^ static_cast<uint32_t>((r + 1) * 0x85EBCA77u);
      h ^= h >> 15;
      h *= 0x2C1B3C6Du;
      h ^= h >> 12;
      uint8_t bits = static_cast<uint8_t>(h);
      if (c % 3 == 1) bits &= static_cast<uint8_t>(h >> 8);
      if (c % 3 == 2) bits |= static_cast<uint8_t>(h >> 8);
      font[c][r] = c == ' ' ? 0 : bits;
    }
  }
  return font;
}

uint32_t Xterm256(int index) {
  if (index >= 232) return 0x010101u * static_cast<uint32_t>(8 + 10 * (index - 232));
  static const int levels[6] = {0, 95, 135, 175, 215, 255};
  int i = index - 16;
  return static_cast<uint32_t>(levels[i / 36] << 16 | levels[i / 6 % 6] << 8 | levels[i % 6]);
}

// What the terminal shows for a colour: the same 0xRRGGBB however it is
// sent, or an ANSI colour, which each terminal shows its own way.
uint32_t Shown(int colour, TerminalColours colours) {
  if (colours == TerminalColours::Direct) return static_cast<uint32_t>(colour) & 0xFFFFFF;
  if (colours == TerminalColours::Indexed256 && colour >= 16) return Xterm256(colour);
  return 0x1000000u | static_cast<uint32_t>(colour);
}

// The lit blocks of a block symbol, or -1.
int Quadrants(char32_t c) {
  static const char32_t glyphs[16] = {U' ',      U'\u2598', U'\u259D', U'\u2580', U'\u2596', U'\u258C',
                                      U'\u259E', U'\u259B', U'\u2597', U'\u259A', U'\u2590', U'\u259C',
                                      U'\u2584', U'\u2599', U'\u259F', U'\u2588'};
  for (int mask = 0; mask < 16; ++mask) {
    if (glyphs[mask] == c) return mask;
  }
  return -1;
}

void Hash(uint64_t& h, uint32_t v) {
  for (int i = 0; i < 4; ++i) {
    h ^= v >> (8 * i) & 0xFF;
    h *= 0x100000001B3ull;
  }
}

// Each cell's four blocks as the terminal shows them, whatever symbol and
// colours show them.
void HashPicture(uint64_t& h, const CellGrid& grid, TerminalColours colours) {
  for (const TerminalCell& cell : grid.Cells) {
    int mask = Quadrants(cell.Char);
    ASSERT_GE(mask, 0) << "not a block symbol: " << static_cast<uint32_t>(cell.Char);
    for (int q = 0; q < 4; ++q) Hash(h, Shown(mask >> q & 1 ? cell.Fg : cell.Bg, colours));
  }
}

// The table holds the cells that chafa made of the same blocks, as checksums
// of runs of frames.
TEST(BandCells, ShowThePicturesThatChafaShowed) {
  constexpr int Frames = 512, Group = 32;
  std::ifstream golden(BAND_CELLS_GOLDEN);
  ASSERT_TRUE(golden) << BAND_CELLS_GOLDEN;
  std::string line;
  std::getline(golden, line);  // the heading
  const auto palette = ArgbPalette();
  const FontTable font = MixedFont();
  struct Size {
    int Cols, Rows;
  };
  int compared = 0;
  for (Size size : {Size{80, 25}, Size{200, 60}, Size{45, 14}}) {
    for (TerminalColours colours : {TerminalColours::Indexed256, TerminalColours::Direct, TerminalColours::Indexed16,
                                    TerminalColours::Indexed8}) {
      for (TerminalCharset charset : {TerminalCharset::Utf8, TerminalCharset::Cp437}) {
        TerminalLayout layout = LayOutPicture(size.Cols, size.Rows, false);
        auto teaser = std::make_unique<TeaserState>();
        StartTeaser(*teaser, font);
        CellGrid cells{layout.Cols, layout.BandRows,
                       std::vector<TerminalCell>(static_cast<size_t>(layout.Cols * layout.BandRows))};
        std::vector<uint32_t> blocks;
        for (int first = 0; first < Frames; first += Group) {
          uint64_t h = 0xCBF29CE484222325ull;
          for (int frame = first; frame < first + Group; ++frame) {
            DrawFrame(*teaser);
            PoolBandPixels(*teaser, layout, palette, blocks);
            BandCells(blocks, charset == TerminalCharset::Utf8, colours, cells);
            ASSERT_NO_FATAL_FAILURE(HashPicture(h, cells, colours));
          }
          static const char* colourNames[] = {"direct", "256", "16", "8"};
          char expected[128];
          static_cast<void>(std::snprintf(expected, sizeof expected, "%d %d %s %s %d %d %016llx", size.Cols, size.Rows,
                                          colourNames[static_cast<int>(colours)],
                                          charset == TerminalCharset::Utf8 ? "utf8" : "cp437", first, first + Group - 1,
                                          static_cast<unsigned long long>(h)));
          ASSERT_TRUE(std::getline(golden, line));
          EXPECT_EQ(expected, line);
          ++compared;
        }
      }
    }
  }
  EXPECT_EQ(compared, 24 * Frames / Group);
}

TEST(BandCells, ColoursInTheTerminalsOwn) {
  struct Case {
    uint32_t Rgb;
    TerminalColours Colours;
    int Colour;
  };
  const Case cases[] = {
      {0xFF8000, TerminalColours::Direct, 0xFF8000},
      {0xFF0000, TerminalColours::Indexed256, 196},
      {0x2F2FFF, TerminalColours::Indexed256, 16 + 36 + 6 + 5},  // 47 rounds up
      {0x808080, TerminalColours::Indexed256, 244},
      {0x8A8A8A, TerminalColours::Indexed256, 244},  // the grey ramp's first step up
      {0x949494, TerminalColours::Indexed256, 246},
      {0xFF0000, TerminalColours::Indexed16, 9},
      {0xFF0000, TerminalColours::Indexed8, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(TerminalColour(c.Rgb, c.Colours), c.Colour) << std::hex << c.Rgb;
}

}  // namespace
