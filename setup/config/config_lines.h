#pragma once
// What the two configuration files share: a record's fields, one per line.
#include <string>
#include <string_view>
#include <vector>

// Writes the fields to the file, each with its surrounding spaces removed,
// replacing the file whole; then sets ConfigSaved. 0 or the DOS error,
// which leaves the file as it was.
int SaveConfigLines(std::string_view fileName, const std::vector<const std::string*>& fields);
