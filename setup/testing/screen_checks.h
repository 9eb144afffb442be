#pragma once
// Checks of a shown screen shared by the menu tests.
#include <string>

#include "console/memory_display.h"

// The row of the one menu marker in column 1 (0 when there is none); a second
// marker or a marker in the wrong colour fails the test.
int MarkerRow(const MemoryDisplay& screen);

// True when some row of the screen holds text.
bool ScreenShows(const MemoryDisplay& screen, const std::string& text);
