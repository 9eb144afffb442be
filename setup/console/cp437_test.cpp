#include "console/cp437.h"

#include <gtest/gtest.h>
#include <iconv.h>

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

// What the C library's own IBM437 conversion makes of one byte.
char32_t SystemIbm437(uint8_t byte) {
  const iconv_t convert = iconv_open("UTF-32LE", "IBM437");
  if (convert == reinterpret_cast<iconv_t>(-1)) return 0;
  char in[1] = {static_cast<char>(byte)};
  unsigned char out[4] = {};
  char* inPtr = in;
  char* outPtr = reinterpret_cast<char*>(out);
  size_t inLeft = 1, outLeft = 4;
  const size_t done = iconv(convert, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(convert);
  if (done == static_cast<size_t>(-1) || outLeft != 0) return 0;
  return out[0] | out[1] << 8 | out[2] << 16 | static_cast<char32_t>(out[3]) << 24;
}

TEST(Cp437Test, PrintableRangeMatchesTheSystemsIbm437) {
  ASSERT_EQ(SystemIbm437('A'), U'A') << "no IBM437 conversion in the C library";
  for (int byte = 0x20; byte < 0xFF; ++byte)
    if (byte != 0x7F) {
      EXPECT_EQ(static_cast<uint32_t>(Cp437Glyphs[byte]),
                static_cast<uint32_t>(SystemIbm437(static_cast<uint8_t>(byte))))
          << std::hex << byte;
    }
}

TEST(Cp437Test, ControlRangeShowsThePcsPictures) {
  // The conversion keeps these as control characters; the PC shows pictures.
  const char32_t pictures[32] = {
      U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
      U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
      U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
      U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
  };
  for (int byte = 0; byte < 32; ++byte) EXPECT_EQ(Cp437Glyphs[byte], pictures[byte]) << byte;
  EXPECT_EQ(Cp437Glyphs[0x7F], U'\u2302');
  EXPECT_EQ(Cp437Glyphs[0xFF], U' ');
}

TEST(Cp437Test, TypedCharactersComeBackAsTheirByte) {
  for (int byte = 0x20; byte < 0xFF; ++byte)
    if (byte != 0x7F) {
      EXPECT_EQ(TypedCp437(Cp437Glyphs[byte]), byte) << byte;
    }
  EXPECT_EQ(TypedCp437(U'\u00A0'), 0xFF);
  // Glyphs of the control range and characters outside the set give nothing.
  for (char32_t c : {U'\u263A', U'\u2302', U'\u20AC', U'\u00E3', U'\u4E00'})
    EXPECT_EQ(TypedCp437(c), -1) << static_cast<uint32_t>(c);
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
      {'A', 'A', 0},    {0xC4, '-', 'q'}, {0xCD, '-', 'q'}, {0xB3, '|', 'x'}, {0xBA, '|', 'x'},
      {0xC9, '+', 'l'}, {0xD9, '+', 'j'}, {0xC5, '+', 'n'}, {0xB1, '#', 'a'}, {0x82, 'e', 0},
      {0xFB, 'v', 0},   {0x00, ' ', 0},   {0xFF, ' ', 0},   {0x1B, '<', ','},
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
