#pragma once
// The scroller's frame core: everything the VGA program kept, and the mode 13h
// screen it drew into, as a 320 x 200 array of palette indices.
#include <array>
#include <cstddef>
#include <cstdint>

#include "font_table.h"

constexpr int ScreenWidth = 320;
constexpr int ScreenHeight = 200;
constexpr int StripRows = 23;
constexpr int StripTextTop = 4;  // strip rows 4-19 carry the 16 glyph rows
constexpr int BandRows = 79;     // the band never reaches below screen row 78
// The strip's black rows above and below the text leave the band's top four
// and bottom three rows black: the text lights only rows 4-75.
constexpr int BandLitTop = StripTextTop;
constexpr int BandLitRows = 72;
constexpr int LargeWaveLength = 250;
constexpr int SmallWaveLength = 180;

struct TeaserState {
  std::array<uint8_t, 256> TeaserMessage{};  // [0] is the length byte
  std::array<uint16_t, LargeWaveLength> LargeWave{};
  std::array<uint16_t, SmallWaveLength> SmallWave{};
  std::array<uint8_t, static_cast<std::size_t>(StripRows) * ScreenWidth> TextStrip{};
  std::array<uint16_t, ScreenWidth> ColumnOffsets{};
  uint8_t LargePhase = 0;
  uint8_t SmallPhase = 0;
  uint8_t GlyphBit = 7;
  uint8_t CharIndex = 1;
  uint8_t CurrentChar = 0;
  FontTable RomFont{};
  std::array<uint8_t, static_cast<std::size_t>(ScreenWidth) * ScreenHeight> Screen{};
};

// Clears the screen and the strip, fills the waves and sets the message and
// the phases to their start.
void StartTeaser(TeaserState& teaser, const FontTable& font);

// One frame: offsets, shift, new column, glyph step, copy, phase step.
void DrawFrame(TeaserState& teaser);
