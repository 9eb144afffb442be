#pragma once
// What the two configuration screens share: values written after their
// labels, and the blue band in which an item is edited.
#include <string>
#include <string_view>

// Writes the colour-coded label, then the value as it is, then a line end.
void WriteLabelled(std::string_view label, std::string_view value);
// A numeric setting as the screens show it: 0 unless it is a number.
std::string ShownAsNumber(std::string_view text);
// Paints a blue band of bandWidth cells at (col, row), edits the field in
// it with ReadField up to inputWidth characters, and leaves the background
// black again.
void EditInBand(std::string& field, int col, int row, int bandWidth, int inputWidth);
