#pragma once
// Code page 437, the PC's character set, as the terminal shows and types it.
#include <array>
#include <cstdint>
#include <string>

#include "term/cp437.h"

// The glyph of every byte, control range included (1 is a smiling face);
// 0 and 255 show as a space. Never a control character.
extern const std::array<char32_t, 256> Cp437Glyphs;

// The byte of a typed character: the printable range 32-126 and 128-255
// only, so that a typed glyph of the control range cannot act as a control
// key. -1 when code page 437 has no such character.
int TypedCp437(char32_t character);

// For a terminal without Unicode: an ASCII look-alike, and for box-drawing
// and a few other glyphs the terminal's line-drawing character (its VT100
// letter; 0 when there is none).
struct NarrowGlyph {
  char Ascii;
  char LineDrawing;
};
NarrowGlyph NarrowGlyphOf(uint8_t byte);
