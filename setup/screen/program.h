#pragma once
// The whole of igmsetup, from start-up to its exit code, on any display.
#include <string>

#include "console/display.h"
#include "dos/numbered_backups.h"

// executablePath is the running program's own file; its directory is the
// program's directory.
int RunIgmsetup(Display& display, const std::string& executablePath, int backupsKept = DefaultBackupsKept);

// Every program-wide record zeroed, as at the start of a run.
void ResetProgramState(const std::string& executablePath);
