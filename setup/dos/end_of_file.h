#pragma once
// The DOS end-of-file mark: character 26 ends a text file wherever it
// stands, and an append cuts the file at the first one near its end.
#include <cstddef>
#include <string_view>

constexpr char EndOfFileMark = 26;

// How far back from the end of a file an append looks for the mark.
constexpr size_t EndMarkSearchLength = 128;

// The length an append keeps of a file whose last bytes are fileEnd (all
// of the file, or at least its last EndMarkSearchLength bytes): the file is
// cut at its first mark in the last EndMarkSearchLength bytes.
size_t LengthKeptByAppend(std::string_view fileEnd, size_t fileEndStart);
