#include "band_cells.h"

#include "band_pixels.h"

namespace {

// The lit blocks of a cell as bits: 1 top left, 2 top right, 4 bottom left,
// 8 bottom right.
constexpr char32_t QuadrantGlyphs[16] = {
    U' ',      U'\u2598', U'\u259D', U'\u2580', U'\u2596', U'\u258C', U'\u259E', U'\u259B',
    U'\u2597', U'\u259A', U'\u2590', U'\u259C', U'\u2584', U'\u2599', U'\u259F', U'\u2588',
};
// The half and full blocks, which every font has: one lit block or a
// diagonal pair shows as none, three as a half block holding two of them.
constexpr char32_t HalfBlockGlyphs[16] = {
    U' ', U' ', U' ',      U'\u2580', U' ',      U'\u258C', U' ',      U'\u258C',
    U' ', U' ', U'\u2590', U'\u2580', U'\u2584', U'\u2584', U'\u2584', U'\u2588',
};

int Red(uint32_t c) { return static_cast<int>(c >> 16 & 0xFF); }
int Green(uint32_t c) { return static_cast<int>(c >> 8 & 0xFF); }
int Blue(uint32_t c) { return static_cast<int>(c & 0xFF); }

int Distance(uint32_t a, uint32_t b) {
  int r = Red(a) - Red(b), g = Green(a) - Green(b), bl = Blue(a) - Blue(b);
  return r * r + g * g + bl * bl;
}

// A block darker than this (the sum of its levels) shows as the black
// around it, as the symbols have always been matched.
constexpr int DarkestShown = 191;

bool Shows(uint32_t colour) { return Red(colour) + Green(colour) + Blue(colour) >= DarkestShown; }

// The 6 x 6 x 6 cube of the 256 colours, 16-231: the level of a channel is
// the first whose upper bound lies above it.
constexpr int CubeLevels[6] = {0, 95, 135, 175, 215, 255};
constexpr int CubeBounds[5] = {47, 115, 155, 195, 235};

int CubeStep(int level) {
  int step = 0;
  while (step < 5 && level >= CubeBounds[step]) ++step;
  return step;
}

// The grey ramp, 232-255, walked from its middle towards the colour until it
// grows no nearer; a first step up keeps the middle's number, as the colours
// were always matched (a grey of 138 shows as 128).
int GreyStep(uint32_t rgb, int& distance) {
  auto greyDistance = [rgb](int step) { return Distance(rgb, 0x010101u * static_cast<uint32_t>(8 + 10 * step)); };
  int best = 12, step = 12, direction = -1;
  distance = greyDistance(12);
  if (greyDistance(13) < distance) step = 13, direction = 1, distance = greyDistance(13);
  for (int last = distance; step + direction >= 0 && step + direction < 24;) {
    step += direction;
    int d = greyDistance(step);
    if (d > last) break;
    if (d < distance) best = step, distance = d;
    last = d;
  }
  return best;
}

int Nearest256(uint32_t rgb) {
  int red = CubeStep(Red(rgb)), green = CubeStep(Green(rgb)), blue = CubeStep(Blue(rgb));
  uint32_t cube = static_cast<uint32_t>(CubeLevels[red] << 16 | CubeLevels[green] << 8 | CubeLevels[blue]);
  int greyDistance;
  int grey = GreyStep(rgb, greyDistance);
  return Distance(rgb, cube) <= greyDistance ? 16 + red * 36 + green * 6 + blue : 232 + grey;
}

// The ANSI colours as the cells have always been matched against them.
constexpr uint32_t AnsiColours[16] = {
    0x000000, 0x800000, 0x007000, 0x707000, 0x000070, 0x700070, 0x007070, 0xC0C0C0,
    0x404040, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

int NearestAnsi(uint32_t rgb, int count) {
  int best = 0;
  for (int i = 1; i < count; ++i) {
    if (Distance(rgb, AnsiColours[i]) < Distance(rgb, AnsiColours[best])) best = i;
  }
  return best;
}

}  // namespace

int BlackOf(TerminalColours colours) { return colours == TerminalColours::Indexed256 ? 16 : 0; }

int TerminalColour(uint32_t rgb, TerminalColours colours) {
  rgb &= 0xFFFFFF;
  switch (colours) {
    case TerminalColours::Direct:
      return static_cast<int>(rgb);
    case TerminalColours::Indexed256:
      return Nearest256(rgb);
    case TerminalColours::Indexed16:
      return NearestAnsi(rgb, 16);
    case TerminalColours::Indexed8:
      break;
  }
  return NearestAnsi(rgb, 8);
}

void BandCells(const std::vector<uint32_t>& blocks, bool quadrants, TerminalColours colours, CellGrid& cells) {
  const char32_t* glyphs = quadrants ? QuadrantGlyphs : HalfBlockGlyphs;
  const int black = BlackOf(colours), blocksWide = cells.Cols * BlocksPerCell;
  for (int y = 0; y < cells.Rows; ++y) {
    const uint32_t* top = &blocks[static_cast<size_t>(y) * BlocksPerCell * static_cast<size_t>(blocksWide)];
    const uint32_t* bottom = top + blocksWide;
    for (int x = 0; x < cells.Cols; ++x) {
      const auto left = static_cast<ptrdiff_t>(2) * x;
      const uint32_t lights[4] = {top[left], top[left + 1], bottom[left], bottom[left + 1]};
      // The lit blocks of a cell share one colour.
      int lit = 0;
      uint32_t colour = 0;
      for (int q = 0; q < 4; ++q) {
        if ((lights[q] & 0xFFFFFF) == 0) continue;
        lit |= 1 << q;
        colour = lights[q];
      }
      char32_t glyph = Shows(colour) ? glyphs[lit] : U' ';
      TerminalCell& cell =
          cells.Cells[static_cast<size_t>(y) * static_cast<size_t>(cells.Cols) + static_cast<size_t>(x)];
      if (glyph == U' ') {
        cell = {U' ', black, black};
      } else {
        int fg = TerminalColour(colour, colours);
        cell = {glyph, fg, glyph == U'\u2588' ? fg : black};
      }
    }
  }
}
