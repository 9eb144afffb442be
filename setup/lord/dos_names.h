#pragma once
// Directory settings as DOS reads them: the parts that are no 8.3 name, and
// the DOS path of a Linux directory through the drive map.
#include <string>

// The problem of a directory value whose part is no 8.3 name, with the
// name to rename it to; empty for a DOS name, and for a Linux path
// (starting with "/").
std::string DosNameProblem(const char* setting, const std::string& value);

// The DOS path of a Linux directory through the drive map, or empty.
std::string DosPathOf(const std::string& linuxPath);
