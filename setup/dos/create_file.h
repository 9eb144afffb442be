#pragma once
#include <string_view>

// Creates an empty file when none of that name exists; an existing file is
// never emptied. 0 or the DOS error.
int CreateFileIfMissing(std::string_view dosPath);
