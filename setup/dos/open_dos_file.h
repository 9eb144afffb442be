#pragma once
#include <string_view>

#include "dos/dos_error.h"

// Opens the file a DOS path names: 0 with fd set, or the DOS error of the
// open (a drive that is not mapped is path not found).
int OpenDosFile(std::string_view dosPath, int flags, IoDirection direction, int& fd);
