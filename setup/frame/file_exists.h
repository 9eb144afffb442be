#pragma once
#include <string_view>

#include "dos/dos_path.h"

// True when a file or a directory of that name exists; the file is not
// opened. Only "no such file" is a missing file: any other failure of the
// look-up stops the program with the run-time error at location.
bool FileExists(const DosFileName& name, std::string_view location);

// The same for a report that goes on whatever it finds: false for every
// failure of the look-up.
bool FileExists(const DosFileName& name);
