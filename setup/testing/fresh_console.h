#pragma once
#include "console/display.h"

// A started console on a fresh screen, for tests of console-level routines.
void StartFreshConsole(Display& display);
// The console lets go of its display, which a test is about to destroy.
void ReleaseConsole();
