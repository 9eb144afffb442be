#pragma once
// What a terminal key gives the program: the code page 437 character, or,
// for an extended key, 0 and the PC keyboard's scan code.
#include <optional>
#include <string_view>

#include "console/display.h"

// A key the terminal library has decoded, by its name for it (as keyname()
// gives it, for example "KEY_UP" or "KEY_F(1)"). Nothing for keys the PC
// keyboard does not have.
std::optional<KeyPress> KeyFromName(std::string_view name);

// A character typed, as a Unicode code point. Nothing for characters that
// code page 437 lacks.
std::optional<KeyPress> KeyFromCharacter(char32_t character);

// A character typed with Alt (Escape and the character at once), as the PC
// keyboard gives it: the Alt scan code of its key, whatever the Shift, or a
// space for the space bar. Nothing where the PC has no such key.
std::optional<KeyPress> AltKeyFor(char32_t character);
