#include "console/cp437.h"

#include <string_view>

#include "term/cp437.h"

// 0 and 255 (a no-break space) show as a blank.
const std::array<char32_t, 256> Cp437Glyphs = [] {
  std::array<char32_t, 256> glyphs = Cp437ToUnicode;
  glyphs[0] = glyphs[255] = U' ';
  return glyphs;
}();

namespace {

// ASCII look-alikes of 00-1F, 7F and 80-FF, in byte order.
constexpr std::string_view LowLookAlikes = " oo****.#o#mfdd*><|!PS-|^v><L-^v";
constexpr char DelLookAlike = '^';
constexpr std::string_view HighLookAlikes =
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--?"
    "?!<>"
    "###|++++++|+++++"
    "++++-++++++++-++"
    "+++++++++++#####"
    "aBGnEsutOOOd8oen"
    "=+><()/~o..vn2# ";

struct LineDrawingEntry {
  uint8_t Byte;
  char Letter;
};

// The VT100 line-drawing letters: double lines fall back to single ones.
constexpr LineDrawingEntry LineDrawing[] = {
    {0x04, '`'}, {0x07, '~'}, {0x10, '+'}, {0x11, ','}, {0x18, '-'}, {0x19, '.'}, {0x1A, '+'}, {0x1B, ','}, {0x1E, '-'},
    {0x1F, '.'}, {0x9C, '}'}, {0xB0, 'a'}, {0xB1, 'a'}, {0xB2, 'a'}, {0xB3, 'x'}, {0xB4, 'u'}, {0xB5, 'u'}, {0xB6, 'u'},
    {0xB7, 'k'}, {0xB8, 'k'}, {0xB9, 'u'}, {0xBA, 'x'}, {0xBB, 'k'}, {0xBC, 'j'}, {0xBD, 'j'}, {0xBE, 'j'}, {0xBF, 'k'},
    {0xC0, 'm'}, {0xC1, 'v'}, {0xC2, 'w'}, {0xC3, 't'}, {0xC4, 'q'}, {0xC5, 'n'}, {0xC6, 't'}, {0xC7, 't'}, {0xC8, 'm'},
    {0xC9, 'l'}, {0xCA, 'v'}, {0xCB, 'w'}, {0xCC, 't'}, {0xCD, 'q'}, {0xCE, 'n'}, {0xCF, 'v'}, {0xD0, 'v'}, {0xD1, 'w'},
    {0xD2, 'w'}, {0xD3, 'm'}, {0xD4, 'm'}, {0xD5, 'l'}, {0xD6, 'l'}, {0xD7, 'n'}, {0xD8, 'n'}, {0xD9, 'j'}, {0xDA, 'l'},
    {0xDB, '0'}, {0xE3, '{'}, {0xF1, 'g'}, {0xF2, 'z'}, {0xF3, 'y'}, {0xF8, 'f'}, {0xF9, '~'}, {0xFA, '~'}, {0xFE, '~'},
};

char AsciiOf(uint8_t byte) {
  if (byte < 0x20) return LowLookAlikes[byte];
  if (byte < 0x7F) return static_cast<char>(byte);
  if (byte == 0x7F) return DelLookAlike;
  return HighLookAlikes[byte - 0x80];
}

}  // namespace
// clang-format on

int TypedCp437(char32_t character) {
  if (character >= 0x20 && character < 0x7F) return static_cast<int>(character);
  if (character == U'\u00A0') return 0xFF;
  for (int byte = 0x80; byte < 0xFF; ++byte)
    if (Cp437Glyphs[byte] == character) return byte;
  return -1;
}

NarrowGlyph NarrowGlyphOf(uint8_t byte) {
  for (const LineDrawingEntry& entry : LineDrawing)
    if (entry.Byte == byte) return NarrowGlyph{AsciiOf(byte), entry.Letter};
  return NarrowGlyph{AsciiOf(byte), 0};
}
