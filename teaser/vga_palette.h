#pragma once
// The VGA's default 256-colour palette, as its DAC held it after a mode set:
// 16 CGA colours, 16 greys, three sets of 72 hues, 8 black.
#include <array>
#include <cstdint>

struct DacColour {
  uint8_t Red, Green, Blue;  // 0-63
};

extern const std::array<DacColour, 256> VgaPalette;

// The palette as 0xAARRGGBB, opaque, each 6-bit level spread to 0-255.
std::array<uint32_t, 256> ArgbPalette();
