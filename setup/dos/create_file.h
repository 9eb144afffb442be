#pragma once
#include <string_view>

// Creates an empty file when none of that name exists; an existing file is
// never emptied. A new file gets its directory's owner and group when the
// process runs as root. 0 or the DOS error.
int CreateFileIfMissing(std::string_view dosPath);
