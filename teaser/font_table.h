#pragma once
// An 8 x 16 font in code page 437 order: glyph c is 16 bytes, byte r is pixel
// row r (0 = top), bit 7 the leftmost pixel.
#include <array>
#include <cstdint>

using FontTable = std::array<std::array<uint8_t, 16>, 256>;
