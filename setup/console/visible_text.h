#pragma once
// Control characters kept off the terminal: every layer that writes text
// from a file, a setting or a path shows them this way.
#include <string>
#include <string_view>

// A control character: below 32, or 127. No path or list line holds one,
// and no output of the program copies one from a file.
bool IsControlChar(char c);
// The first control character of the text, or npos.
size_t FindControlChar(std::string_view text);
// The text with each control character as \xNN, so that it cannot act on a
// terminal and one line stays one line.
std::string VisibleText(std::string_view text);
