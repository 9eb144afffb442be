#pragma once
#include "dos/dos_path.h"

// True when a file or a directory of that name exists; the file is not opened.
bool FileExists(const DosFileName& name);
