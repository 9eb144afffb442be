#pragma once
// Code page 437 in Unicode, with the PC's glyphs for the control range
// (1 is a smiling face, 127 a house); 0 stays U+0000, 255 is U+00A0.
#include <array>
#include <string>

extern const std::array<char32_t, 256> Cp437ToUnicode;

// Appends the UTF-8 bytes of a code point.
void AppendUtf8(std::string& out, char32_t character);
