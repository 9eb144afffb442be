#pragma once
// DOS file names on a Linux file system: "\" and "/" both separate the parts
// of a path, and every part is found whatever its letter case on disk.
#include <string>
#include <string_view>

// The Linux path that a DOS-style path denotes. Each existing part is
// taken under its case on disk (an exact match first); the first part that
// does not exist, and everything after it, is kept as the program built it.
std::string ResolveDosPath(std::string_view path);
