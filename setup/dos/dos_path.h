#pragma once
// DOS file names on a Linux file system: "\" and "/" both separate the parts
// of a path, a drive letter stands for the directory the drive map gives
// it, and every part after that is found whatever its letter case on disk.
#include <optional>
#include <string>
#include <string_view>

// The Linux path that a DOS-style path denotes, or nullopt when it names a
// drive that is not mapped. Each existing part is taken under its case on
// disk (an exact match first); the first part that does not exist, and
// everything after it, is kept as the program built it.
std::optional<std::string> ResolveDosPath(std::string_view path);

// The drive of the path resolved last when that drive is not mapped,
// otherwise 0: a failure on that path is reported with the way to map it.
char UnmappedDriveOfLastPath();
