#pragma once
// Lord's inline colour codes: a grave accent and one character of
// "1234567890!@#$%", whose position is the foreground colour.
#include <string_view>

// Writes the text at the cursor, interpreting colour codes.
void WriteColored(std::string_view text);
// Writes a paragraph word-wrapped from (col, row): each output row holds at
// most width - 1 characters and every continuation row starts at col.
void WriteWrapped(int col, int row, int width, std::string_view text);
