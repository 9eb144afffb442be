#include "band_pixels.h"

#include <algorithm>

namespace {

// The screen pixels [first, end) that block `i` covers, at least one.
void Span(int i, double pixelsPerBlock, int origin, int limit, int& first, int& end) {
  first = std::min(limit - 1, origin + static_cast<int>(i * pixelsPerBlock));
  end = std::clamp(origin + static_cast<int>((i + 1) * pixelsPerBlock), first + 1, limit);
}

// The lit blocks of each cell in their mean colour: a cell shows one colour
// over black, and a dark hue among light ones would otherwise be taken for
// the background and its block lost.
void EvenOutCells(std::vector<uint32_t>& blocks, int width, int height, uint32_t black) {
  for (int cy = 0; cy < height; cy += BlocksPerCell) {
    for (int cx = 0; cx < width; cx += BlocksPerCell) {
      uint32_t red = 0, green = 0, blue = 0, lit = 0;
      for (int y = cy; y < cy + BlocksPerCell; ++y) {
        for (int x = cx; x < cx + BlocksPerCell; ++x) {
          uint32_t c = blocks[y * width + x];
          if (c == black) continue;
          red += c >> 16 & 0xFF, green += c >> 8 & 0xFF, blue += c & 0xFF, ++lit;
        }
      }
      if (lit < 2) continue;
      uint32_t mean = 0xFF000000 | (red / lit) << 16 | (green / lit) << 8 | blue / lit;
      for (int y = cy; y < cy + BlocksPerCell; ++y) {
        for (int x = cx; x < cx + BlocksPerCell; ++x) {
          if (blocks[y * width + x] != black) blocks[y * width + x] = mean;
        }
      }
    }
  }
}

}  // namespace

void PoolBandPixels(const TeaserState& teaser, const TerminalLayout& layout, const std::array<uint32_t, 256>& palette,
                    std::vector<uint32_t>& blocks) {
  int width = layout.Cols * BlocksPerCell, height = layout.BandRows * BlocksPerCell;
  blocks.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  std::vector<int> columns(2 * static_cast<size_t>(width));  // each block column's first and end screen column
  for (int bx = 0; bx < width; ++bx) {
    Span(bx, layout.ColumnsPerCell / BlocksPerCell, layout.FirstColumn, ScreenWidth,
         columns[2 * static_cast<size_t>(bx)], columns[2 * static_cast<size_t>(bx) + 1]);
  }
  for (int by = 0; by < height; ++by) {
    int y0, y1;
    Span(by, layout.RowsPerCell / BlocksPerCell, layout.BandPixelTop, ScreenHeight, y0, y1);
    for (int bx = 0; bx < width; ++bx) {
      uint8_t lit = 0;
      for (int y = y0; y < y1 && !lit; ++y) {
        const uint8_t* row = &teaser.Screen[static_cast<size_t>(y) * ScreenWidth];
        for (int x = columns[2 * static_cast<size_t>(bx)]; x < columns[2 * static_cast<size_t>(bx) + 1] && !lit; ++x)
          lit = row[x];
      }
      blocks[static_cast<size_t>(by) * static_cast<size_t>(width) + static_cast<size_t>(bx)] = palette[lit];
    }
  }
  EvenOutCells(blocks, width, height, palette[0]);
}
