#pragma once
// Numbers are signed 32-bit and held as text; these convert for display.
#include <cstdint>
#include <string>
#include <string_view>

// 0 for every text that is not a whole number that fits.
int32_t TextToNumber(std::string_view text);
std::string NumberToText(int32_t number);
std::string GroupThousands(int32_t number);
