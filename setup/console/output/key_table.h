#pragma once
// What a terminal key gives the program: the code page 437 character, or,
// for an extended key, 0 and the PC keyboard's scan code.
#include <optional>
#include <string_view>

#include "console/display.h"

// A character typed with Alt (Escape and the character at once), as the PC
// keyboard gives it: the Alt scan code of its key, whatever the Shift, or a
// space for the space bar. Nothing where the PC has no such key.
std::optional<KeyPress> AltKeyFor(char32_t character);
