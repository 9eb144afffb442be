#include "console/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>

namespace {

TEST(Cp437Test, EveryByteShowsAsAPrintableGlyph) {
  std::set<char32_t> seen;
  for (int byte = 0; byte < 256; ++byte) {
    SCOPED_TRACE(byte);
    const char32_t glyph = Cp437Glyphs[byte];
    EXPECT_GE(glyph, U' ');
    EXPECT_NE(glyph, U'\x7F');
    EXPECT_FALSE(glyph >= 0x80 && glyph < 0xA0) << "C1 control";
    if (byte != 0 && byte != 255) {
      EXPECT_TRUE(seen.insert(glyph).second) << "shared glyph";
    }
  }
  EXPECT_EQ(Cp437Glyphs[0], U' ');
  EXPECT_EQ(Cp437Glyphs[255], U' ');
}

TEST(Cp437Test, GlyphsFollowTheStandardMapping) {
  const std::pair<int, char32_t> cases[] = {
      {0x01, U'\u263A'}, {0x03, U'\u2665'}, {0x09, U'\u25CB'}, {0x1B, U'\u2190'}, {0x1F, U'\u25BC'},
      {'A', U'A'},       {0x7F, U'\u2302'}, {0x80, U'\u00C7'}, {0x9B, U'\u00A2'}, {0xB3, U'\u2502'},
      {0xBA, U'\u2551'}, {0xC4, U'\u2500'}, {0xC9, U'\u2554'}, {0xDA, U'\u250C'}, {0xDB, U'\u2588'},
      {0xE1, U'\u00DF'}, {0xFB, U'\u221A'}, {0xFE, U'\u25A0'},
  };
  for (const auto& [byte, glyph] : cases) EXPECT_EQ(Cp437Glyphs[byte], glyph) << byte;
}

TEST(Cp437Test, TypedCharactersComeBackAsTheirByte) {
  for (int byte = 0x20; byte < 0xFF; ++byte)
    if (byte != 0x7F) {
      EXPECT_EQ(TypedCp437(Cp437Glyphs[byte]), byte) << byte;
    }
  EXPECT_EQ(TypedCp437(U'\u00A0'), 0xFF);
  // Glyphs of the control range and characters outside the set give nothing.
  for (char32_t c : {U'\u263A', U'\u2302', U'\u20AC', U'\u00E3', U'\u4E00'}) EXPECT_EQ(TypedCp437(c), -1) << static_cast<uint32_t>(c);
}

TEST(Cp437Test, NarrowGlyphsAreAsciiOrLineDrawingLetters) {
  constexpr std::string_view vt100Letters = "`afgjklmnqtuvwxyz{|}~,+-.0";
  for (int byte = 0; byte < 256; ++byte) {
    const NarrowGlyph glyph = NarrowGlyphOf(static_cast<uint8_t>(byte));
    EXPECT_TRUE(glyph.Ascii >= 0x20 && glyph.Ascii < 0x7F) << byte;
    if (glyph.LineDrawing) {
      EXPECT_NE(vt100Letters.find(glyph.LineDrawing), std::string_view::npos) << byte;
    }
  }
  const std::tuple<int, char, char> cases[] = {
      {'A', 'A', 0},   {0xC4, '-', 'q'}, {0xCD, '-', 'q'}, {0xB3, '|', 'x'}, {0xBA, '|', 'x'},
      {0xC9, '+', 'l'}, {0xD9, '+', 'j'}, {0xC5, '+', 'n'}, {0xB1, '#', 'a'}, {0x82, 'e', 0},
      {0xFB, 'v', 0},  {0x00, ' ', 0},   {0xFF, ' ', 0},   {0x1B, '<', ','},
  };
  for (const auto& [byte, ascii, letter] : cases) {
    const NarrowGlyph glyph = NarrowGlyphOf(static_cast<uint8_t>(byte));
    EXPECT_EQ(glyph.Ascii, ascii) << byte;
    EXPECT_EQ(glyph.LineDrawing, letter) << byte;
  }
}

TEST(Cp437Test, Utf8OfOneTwoAndThreeByteCharacters) {
  std::string out;
  for (char32_t c : {U'A', U'\u00E9', U'\u221A'}) AppendUtf8(out, c);
  EXPECT_EQ(out, "A\xC3\xA9\xE2\x88\x9A");
}

}  // namespace
