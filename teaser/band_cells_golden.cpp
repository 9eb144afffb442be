// Writes the golden table of the band's cells as chafa makes them today: for
// runs of frames at a few terminal sizes, colour modes and character sets,
// a checksum of each cell's four blocks as the terminal shows them.
// Run once: band_cells_golden > teaser/testdata/band_cells.golden
#include <chafa.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "band_pixels.h"
#include "teaser_frame.h"
#include "terminal_cells.h"
#include "terminal_layout.h"
#include "vga_palette.h"

namespace {

constexpr int ChafaCellPixels = 8;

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

uint32_t Shown(int colour, TerminalColours colours) {
  if (colours == TerminalColours::Direct) return static_cast<uint32_t>(colour) & 0xFFFFFF;
  if (colours == TerminalColours::Indexed256 && colour >= 16) return Xterm256(colour);
  return 0x1000000u | static_cast<uint32_t>(colour);
}

int Quadrants(char32_t c) {
  static const char32_t glyphs[16] = {U' ',      U'\u2598', U'\u259D', U'\u2580', U'\u2596', U'\u258C',
                                      U'\u259E', U'\u259B', U'\u2597', U'\u259A', U'\u2590', U'\u259C',
                                      U'\u2584', U'\u2599', U'\u259F', U'\u2588'};
  for (int mask = 0; mask < 16; ++mask) {
    if (glyphs[mask] == c) return mask;
  }
  std::fprintf(stderr, "not a block: U+%04X\n", static_cast<unsigned>(c));
  std::exit(1);
}

void Hash(uint64_t& h, uint32_t v) {
  for (int i = 0; i < 4; ++i) {
    h ^= v >> (8 * i) & 0xFF;
    h *= 0x100000001B3ull;
  }
}

void HashPicture(uint64_t& h, const CellGrid& grid, TerminalColours colours) {
  for (const TerminalCell& cell : grid.Cells) {
    int mask = Quadrants(cell.Char);
    for (int q = 0; q < 4; ++q) Hash(h, Shown(mask >> q & 1 ? cell.Fg : cell.Bg, colours));
  }
}

ChafaCanvasMode CanvasMode(TerminalColours colours) {
  switch (colours) {
    case TerminalColours::Direct:
      return CHAFA_CANVAS_MODE_TRUECOLOR;
    case TerminalColours::Indexed256:
      return CHAFA_CANVAS_MODE_INDEXED_240;
    case TerminalColours::Indexed16:
      return CHAFA_CANVAS_MODE_INDEXED_16;
    case TerminalColours::Indexed8:
      break;
  }
  return CHAFA_CANVAS_MODE_INDEXED_8;
}

ChafaSymbolMap* SymbolsFor(TerminalCharset charset) {
  ChafaSymbolMap* symbols = chafa_symbol_map_new();
  if (charset == TerminalCharset::Utf8) {
    chafa_symbol_map_add_by_tags(
        symbols, static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_QUAD | CHAFA_SYMBOL_TAG_HALF | CHAFA_SYMBOL_TAG_SOLID |
                                              CHAFA_SYMBOL_TAG_SPACE));
  } else {
    for (gunichar c : {U' ', U'\u2580', U'\u2584', U'\u2588', U'\u258C', U'\u2590'}) {
      chafa_symbol_map_add_by_range(symbols, c, c);
    }
  }
  return symbols;
}

int BlackOf(TerminalColours colours) { return colours == TerminalColours::Indexed256 ? 16 : 0; }

// The cells as the terminal output drew them with chafa.
void ChafaCells(ChafaCanvas* canvas, const TeaserState& teaser, const TerminalLayout& layout,
                const std::array<uint32_t, 256>& palette, TerminalColours colours, CellGrid& wanted) {
  std::vector<uint32_t> blocks, pixels;
  PoolBandPixels(teaser, layout, palette, blocks);
  int width = layout.Cols * ChafaCellPixels, height = layout.BandRows * ChafaCellPixels;
  int blocksWide = layout.Cols * BlocksPerCell, scale = ChafaCellPixels / BlocksPerCell;
  pixels.resize(static_cast<size_t>(width * height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) pixels[y * width + x] = blocks[(y / scale) * blocksWide + x / scale];
  }
  chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_BGRA8_UNASSOCIATED, reinterpret_cast<const guint8*>(pixels.data()),
                               width, height, width * 4);
  for (int y = 0; y < wanted.Rows; ++y) {
    for (int x = 0; x < wanted.Cols; ++x) {
      TerminalCell& cell = wanted.Cells[y * wanted.Cols + x];
      cell.Char = chafa_canvas_get_char_at(canvas, x, y);
      chafa_canvas_get_raw_colors_at(canvas, x, y, &cell.Fg, &cell.Bg);
      if (cell.Fg < 0) cell.Fg = 0;
      cell.Bg = BlackOf(colours);
      if (cell.Char == U' ') cell.Fg = cell.Bg;
      if (cell.Char == U'\u2588') cell.Bg = cell.Fg;
    }
  }
}

}  // namespace

int main() {
  constexpr int Frames = 512, Group = 32;
  chafa_set_n_threads(1);
  const auto palette = ArgbPalette();
  const FontTable font = MixedFont();
  struct Size {
    int Cols, Rows;
  };
  std::printf("# cols rows colours charset first-frame last-frame fnv1a-64\n");
  for (Size size : {Size{80, 25}, Size{200, 60}, Size{45, 14}}) {
    for (TerminalColours colours : {TerminalColours::Indexed256, TerminalColours::Direct, TerminalColours::Indexed16,
                                    TerminalColours::Indexed8}) {
      for (TerminalCharset charset : {TerminalCharset::Utf8, TerminalCharset::Cp437}) {
        TerminalLayout layout = LayOutPicture(size.Cols, size.Rows, false);
        ChafaSymbolMap* symbols = SymbolsFor(charset);
        ChafaCanvasConfig* config = chafa_canvas_config_new();
        chafa_canvas_config_set_geometry(config, layout.Cols, layout.BandRows);
        chafa_canvas_config_set_canvas_mode(config, CanvasMode(colours));
        chafa_canvas_config_set_symbol_map(config, symbols);
        chafa_canvas_config_set_work_factor(config, 0.0f);
        chafa_canvas_config_set_preprocessing_enabled(config, FALSE);
        chafa_canvas_config_set_fg_only_enabled(config, TRUE);
        ChafaCanvas* canvas = chafa_canvas_new(config);
        chafa_canvas_config_unref(config);

        auto teaser = std::make_unique<TeaserState>();
        StartTeaser(*teaser, font);
        CellGrid wanted{layout.Cols, layout.BandRows,
                        std::vector<TerminalCell>(static_cast<size_t>(layout.Cols * layout.BandRows))};
        for (int first = 0; first < Frames; first += Group) {
          uint64_t h = 0xCBF29CE484222325ull;
          for (int frame = first; frame < first + Group; ++frame) {
            DrawFrame(*teaser);
            ChafaCells(canvas, *teaser, layout, palette, colours, wanted);
            HashPicture(h, wanted, colours);
          }
          static const char* colourNames[] = {"direct", "256", "16", "8"};
          std::printf("%d %d %s %s %d %d %016llx\n", size.Cols, size.Rows, colourNames[static_cast<int>(colours)],
                      charset == TerminalCharset::Utf8 ? "utf8" : "cp437", first, first + Group - 1,
                      static_cast<unsigned long long>(h));
        }
        chafa_canvas_unref(canvas);
        chafa_symbol_map_unref(symbols);
      }
    }
  }
}
