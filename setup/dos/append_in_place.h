#pragma once
// Appending lines at the end of an existing DOS text file, in place, for a
// file the program only ever adds to.
#include <string>
#include <string_view>
#include <vector>

// Cuts the file first at the first character 26 in its last 128 bytes.
// The lines go in one write, whole or not at all: after a failed or short
// write the file is put back as it was, end mark and all. Does not create
// the file. 0 or the DOS error.
int AppendTextLines(std::string_view dosPath, const std::vector<std::string>& lines);
