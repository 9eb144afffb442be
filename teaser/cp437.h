#pragma once
// Code page 437 in Unicode, with the PC's glyphs for the control range
// (1 is a smiling face, 127 a house); 0 stays U+0000.
#include <array>

extern const std::array<char32_t, 256> Cp437ToUnicode;
