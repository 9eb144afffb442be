#pragma once
#include <string>

// The directory of the running program's executable file, with a trailing
// separator.
std::string ProgramDir();
