#include "teaser_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Every row of a glyph is its own character code, so the screen can be read
// back as text; the space is blank, as in a real font.
FontTable CodeFont() {
  FontTable font{};
  for (int c = 0; c < 256; ++c) font[c].fill(c == ' ' ? 0 : static_cast<uint8_t>(c));
  return font;
}

// Every pixel lit but the bottom row, which the VGA font leaves blank: only
// three black strip rows lie below it, and a column can rise by four rows
// from one frame to the next.
FontTable SolidFont() {
  FontTable font{};
  for (auto& glyph : font) {
    glyph.fill(0xFF);
    glyph[15] = 0;
  }
  return font;
}

int TextTop(const TeaserState& teaser, uint8_t largePhase, uint8_t smallPhase, int x) {
  return teaser.LargeWave[(largePhase + x) % LargeWaveLength] + teaser.SmallWave[(smallPhase + x) % SmallWaveLength] +
         StripTextTop;
}

std::unique_ptr<TeaserState> Started(const FontTable& font) {
  auto teaser = std::make_unique<TeaserState>();
  StartTeaser(*teaser, font);
  return teaser;
}

void DrawFrames(TeaserState& teaser, int count) {
  for (int i = 0; i < count; ++i) DrawFrame(teaser);
}

uint8_t Pixel(const TeaserState& teaser, int x, int y) { return teaser.Screen[y * ScreenWidth + x]; }

// Reads characters from the screen's top glyph row, following each column to
// the height at which the last frame put it.
std::string ReadScreenText(const TeaserState& teaser, int firstCol, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    uint8_t code = 0;
    for (int bit = 0; bit < 8; ++bit) {
      int x = firstCol + 8 * i + bit;
      bool lit = teaser.Screen[teaser.ColumnOffsets[x] + ScreenWidth * StripTextTop] != 0;
      code = static_cast<uint8_t>(code | lit << (7 - bit));
    }
    text += code ? static_cast<char>(code) : ' ';
  }
  return text;
}

std::string Message(const TeaserState& teaser) {
  return std::string(reinterpret_cast<const char*>(&teaser.TeaserMessage[1]), teaser.TeaserMessage[0]);
}

TEST(TeaserFrame, WavesHoldTheirCheckValues) {
  auto teaser = Started(CodeFont());
  const auto& large = teaser->LargeWave;
  const auto& small = teaser->SmallWave;
  std::vector<uint16_t> largeStart(large.begin(), large.begin() + 5), smallStart(small.begin(), small.begin() + 5);
  EXPECT_EQ(largeStart, (std::vector<uint16_t>{20, 21, 21, 22, 22}));
  EXPECT_EQ(smallStart, (std::vector<uint16_t>{8, 8, 9, 9, 9}));
  EXPECT_EQ(large[62], 40);
  EXPECT_EQ(large[125], 20);
  EXPECT_EQ(large[188], 0);
  EXPECT_EQ(small[45], 16);
  EXPECT_EQ(small[90], 8);
  EXPECT_EQ(small[135], 0);
}

TEST(TeaserFrame, MessageIsTheFixedLineWithItsLengthByte) {
  auto teaser = Started(CodeFont());
  std::string message = Message(*teaser);
  EXPECT_EQ(teaser->TeaserMessage[0], 128);
  EXPECT_EQ(message.substr(0, 23), "Coming soon - a revolut");
  EXPECT_NE(message.find("Thornquistmarvelworks!  Changing"), std::string::npos);
  EXPECT_EQ(message.substr(message.size() - 14), "1996!         ");
}

// The first frames are black but for the text entering at the right.
TEST(TeaserFrame, TextEntersAtTheRightOfBlack) {
  auto teaser = Started(SolidFont());
  for (int frame = 1; frame <= 40; ++frame) {
    uint8_t largePhase = teaser->LargePhase, smallPhase = teaser->SmallPhase;
    DrawFrame(*teaser);
    // A column enters the strip at 319 and shows at 318 one frame later.
    int firstLit = ScreenWidth - frame;
    for (int x = 0; x < ScreenWidth; ++x) {
      int textTop = TextTop(*teaser, largePhase, smallPhase, x);
      ASSERT_GE(textTop, BandLitTop) << "column " << x;
      ASSERT_LE(textTop + 16, BandLitTop + BandLitRows) << "column " << x;
      bool shown = x >= firstLit && x < ScreenWidth - 1;
      for (int y = 0; y < ScreenHeight; ++y) {
        bool expectLit = shown && y >= textTop && y < textTop + 15;
        ASSERT_EQ(Pixel(*teaser, x, y) != 0, expectLit) << "frame " << frame << " x " << x << " y " << y;
      }
    }
  }
}

TEST(TeaserFrame, NewColumnTakesItsColourFromBitRowAndCharacter) {
  // Colour 32 + glyph bit + glyph row + (character index mod 60), worked out
  // by hand for the frame that draws the column.
  struct Case {
    int Frame, Row, Colour;
  };
  const Case cases[] = {
      {1, 0, 40},      // bit 7 of character 1
      {1, 14, 54},     // its lowest lit row
      {1, 15, 0},      // the font's blank bottom row
      {8, 0, 33},      // bit 0 of character 1
      {9, 0, 41},      // bit 7 of character 2
      {473, 0, 39},    // character 60: the run starts over
      {1024, 14, 54},  // bit 0 of character 128: 0 + 14 + 8 + 32
      {1025, 0, 40},   // character 1 again
  };
  auto teaser = Started(SolidFont());
  int drawn = 0;
  for (const Case& c : cases) {
    for (; drawn < c.Frame; ++drawn) DrawFrame(*teaser);
    int colour = teaser->TextStrip[(c.Row + StripTextTop) * ScreenWidth + ScreenWidth - 1];
    EXPECT_EQ(colour, c.Colour) << "frame " << c.Frame << " row " << c.Row;
  }
}

TEST(TeaserFrame, ColumnsRideOnBothWaves) {
  // The strip's row 0 lands at (large + small wave) x 320 + x, worked out by
  // hand from the two sine formulas.
  auto teaser = Started(CodeFont());
  DrawFrame(*teaser);  // phases 0 and 0
  EXPECT_EQ(teaser->ColumnOffsets[0], 28 * 320 + 0);
  EXPECT_EQ(teaser->ColumnOffsets[62], 55 * 320 + 62);
  EXPECT_EQ(teaser->ColumnOffsets[135], 15 * 320 + 135);
  EXPECT_EQ(teaser->ColumnOffsets[318], 40 * 320 + 318);
  DrawFrames(*teaser, 10);  // the 11th frame has phases 20 and 40
  EXPECT_EQ(teaser->ColumnOffsets[0], 46 * 320 + 0);
  EXPECT_EQ(teaser->ColumnOffsets[100], 23 * 320 + 100);
}

// Column 319 and the rows outside the lit ones stay black over two passes.
TEST(TeaserFrame, UnlitColumnAndRowsStayBlack) {
  auto teaser = Started(SolidFont());
  for (int frame = 1; frame <= 2 * 1024 + 250; ++frame) {
    uint8_t largePhase = teaser->LargePhase, smallPhase = teaser->SmallPhase;
    DrawFrame(*teaser);
    int litInColumn319 = 0;
    for (int y = 0; y < ScreenHeight; ++y) litInColumn319 += Pixel(*teaser, ScreenWidth - 1, y) != 0;
    ASSERT_EQ(litInColumn319, 0) << "frame " << frame;
    auto below78 = teaser->Screen.begin() + static_cast<ptrdiff_t>(BandRows) * ScreenWidth;
    ASSERT_EQ(std::count(below78, teaser->Screen.end(), 0), teaser->Screen.end() - below78) << "frame " << frame;
    // Nothing is left of earlier frames outside the text's rows, and the
    // text is in the rainbow run (black where no text has entered yet).
    int strayX = -1, strayY = -1;
    for (int x = 0; x < ScreenWidth - 1; ++x) {
      int textTop = TextTop(*teaser, largePhase, smallPhase, x);
      ASSERT_GE(textTop, BandLitTop) << "column " << x;
      ASSERT_LE(textTop + 16, BandLitTop + BandLitRows) << "column " << x;
      for (int y = 0; y < ScreenHeight; ++y) {
        uint8_t colour = Pixel(*teaser, x, y);
        bool inText = y >= textTop && y < textTop + 15;
        bool rainbow = colour >= 32 && colour <= 113;
        if (colour != 0 && !(inText && rainbow)) strayX = x, strayY = y;
      }
    }
    ASSERT_EQ(strayX, -1) << "frame " << frame << " pixel " << strayX << "," << strayY;
    for (int row : {0, 1, 2, 3, 20, 21, 22}) {
      auto strip = teaser->TextStrip.begin() + static_cast<ptrdiff_t>(row) * ScreenWidth;
      ASSERT_EQ(std::count(strip, strip + ScreenWidth, 0), ScreenWidth) << "strip row " << row;
    }
  }
}

TEST(TeaserFrame, ScreenReadsTheMessageInOrder) {
  auto teaser = Started(CodeFont());
  // After 8n + 1 frames, screen columns 311-318 hold character n.
  DrawFrames(*teaser, 8 * 39 + 1);
  EXPECT_EQ(ReadScreenText(*teaser, 7, 39), Message(*teaser).substr(0, 39));
}

// The message starts again after 1024 frames, behind nine blank cells.
TEST(TeaserFrame, MessageRepeatsAfter1024Frames) {
  auto teaser = Started(CodeFont());
  DrawFrames(*teaser, 1024 + 8 * 6 + 1);
  std::string message = Message(*teaser);
  EXPECT_EQ(ReadScreenText(*teaser, 7, 39), message.substr(128 - 33) + "Coming");
  // The 72 columns of the nine spaces are black from top to bottom.
  for (int x = 7 + 8 * 24; x < 7 + 8 * 33; ++x) {
    for (int y = 0; y < ScreenHeight; ++y) ASSERT_EQ(Pixel(*teaser, x, y), 0) << x << "," << y;
  }
}

TEST(TeaserFrame, RightmostGlyphColumnShowsAtTheRightOfItsCell) {
  FontTable font{};
  font['C'].fill(0x01);  // only the rightmost column
  font['o'].fill(0x80);  // only the leftmost column
  auto teaser = Started(font);
  DrawFrames(*teaser, 8 * 2 + 1);  // "Co" now in screen columns 303-318
  std::vector<int> litColumns;
  for (int x = 0; x < ScreenWidth; ++x) {
    for (int y = 0; y < ScreenHeight; ++y) {
      if (Pixel(*teaser, x, y)) {
        litColumns.push_back(x);
        break;
      }
    }
  }
  EXPECT_EQ(litColumns, (std::vector<int>{310, 311}));
}

TEST(TeaserFrame, PhasesTravelByTwoAndFourAndWrap) {
  auto teaser = Started(CodeFont());
  DrawFrames(*teaser, 125);
  EXPECT_EQ(teaser->LargePhase, 250);
  DrawFrame(*teaser);
  EXPECT_EQ(teaser->LargePhase, 2);
  teaser = Started(CodeFont());
  DrawFrames(*teaser, 46);
  EXPECT_EQ(teaser->SmallPhase, 4);  // 180 after 45 frames, then 4
}

}  // namespace
