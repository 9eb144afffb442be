#pragma once
#include <string_view>

// True when a file or a directory of that name exists; the file is not opened.
bool FileExists(std::string_view path);
