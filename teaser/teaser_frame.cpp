#include "teaser_frame.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <string_view>

namespace {

constexpr std::string_view MessageText =
    "Coming soon - a revolutionary new Door Game from Thornquistmarvelworks!  "
    "Changing the way *YOU* see door games in 1996!         ";

uint16_t WaveEntry(int i, int length, int amplitude) {
  // lround takes halves away from zero, as the tables were made.
  double angle = 2.0 * std::numbers::pi * i / length;
  return static_cast<uint16_t>(std::lround(amplitude * std::sin(angle)) + amplitude);
}

void FillWaves(TeaserState& teaser) {
  for (int i = 0; i < LargeWaveLength; ++i) teaser.LargeWave[i] = WaveEntry(i, LargeWaveLength, 20);
  for (int i = 0; i < SmallWaveLength; ++i) teaser.SmallWave[i] = WaveEntry(i, SmallWaveLength, 8);
}

void FillColumnOffsets(TeaserState& teaser) {
  for (int x = 0; x < ScreenWidth; ++x) {
    int row = teaser.LargeWave[(teaser.LargePhase + x) % LargeWaveLength] +
              teaser.SmallWave[(teaser.SmallPhase + x) % SmallWaveLength];
    teaser.ColumnOffsets[x] = static_cast<uint16_t>(row * ScreenWidth + x);
  }
}

void ShiftTextStrip(TeaserState& teaser) {
  // One block move over the 16 text rows: each row's column 319 takes the
  // next row's column 0, which the new column then overwrites.
  uint8_t* start = &teaser.TextStrip[static_cast<size_t>(StripTextTop) * ScreenWidth];
  std::memmove(start, start + 1, static_cast<size_t>(16) * ScreenWidth);
}

void DrawNewColumn(TeaserState& teaser) {
  const auto& glyph = teaser.RomFont[teaser.CurrentChar];
  for (int r = 0; r < 16; ++r) {
    bool lit = (glyph[r] >> teaser.GlyphBit) & 1;
    uint8_t colour = static_cast<uint8_t>(32 + teaser.GlyphBit + r + teaser.CharIndex % 60);
    teaser.TextStrip[(r + StripTextTop) * ScreenWidth + ScreenWidth - 1] = lit ? colour : 0;
  }
}

void StepGlyphColumn(TeaserState& teaser) {
  if (teaser.GlyphBit > 0) {
    --teaser.GlyphBit;
    return;
  }
  teaser.GlyphBit = 7;
  teaser.CharIndex = static_cast<uint8_t>(teaser.CharIndex % teaser.TeaserMessage[0] + 1);
  teaser.CurrentChar = teaser.TeaserMessage[teaser.CharIndex];
}

void CopyStripToScreen(TeaserState& teaser) {
  // Column 319 is left alone, as the original loop stopped one short.
  for (int x = 0; x < ScreenWidth - 1; ++x) {
    for (int row = 0; row < StripRows; ++row) {
      teaser.Screen[teaser.ColumnOffsets[x] + ScreenWidth * row] = teaser.TextStrip[row * ScreenWidth + x];
    }
  }
}

void StepPhases(TeaserState& teaser) {
  teaser.LargePhase = static_cast<uint8_t>(teaser.LargePhase % LargeWaveLength + 2);
  teaser.SmallPhase = static_cast<uint8_t>(teaser.SmallPhase % SmallWaveLength + 4);
}

}  // namespace

void StartTeaser(TeaserState& teaser, const FontTable& font) {
  teaser.TeaserMessage.fill(0);
  teaser.TeaserMessage[0] = static_cast<uint8_t>(MessageText.size());
  std::memcpy(&teaser.TeaserMessage[1], MessageText.data(), MessageText.size());
  teaser.RomFont = font;
  teaser.Screen.fill(0);
  FillWaves(teaser);
  teaser.TextStrip.fill(0);
  teaser.LargePhase = 0;
  teaser.SmallPhase = 0;
  teaser.GlyphBit = 7;
  teaser.CharIndex = 1;
  teaser.CurrentChar = teaser.TeaserMessage[1];
}

void DrawFrame(TeaserState& teaser) {
  FillColumnOffsets(teaser);
  ShiftTextStrip(teaser);
  DrawNewColumn(teaser);
  StepGlyphColumn(teaser);
  CopyStripToScreen(teaser);
  StepPhases(teaser);
}
