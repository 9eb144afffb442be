#pragma once
// Checks for in-process runs of screens that write files.
#include <string>
#include <vector>

#include "console/memory_display.h"
#include "console/pc_keys.h"

constexpr uint8_t Green = 0x02, Magenta = 0x05, WhiteOnBlue = 0x1F;
using PcKey::Backspace, PcKey::Enter, PcKey::Escape;

// DOS text of the lines, each ended by carriage return and line feed.
std::string DosLines(const std::vector<std::string>& lines);
// The lines of DOS text, each ended by carriage return and line feed;
// fails the test on a bad ending.
std::vector<std::string> SplitDosLines(const std::string& bytes);
// A screen of 25 rows of 80 spaces, and text placed into it.
std::vector<std::string> BlankScreen();
void Place(std::vector<std::string>& screen, int col, int row, const std::string& text);
// Every row of the screen against the expected rows.
void ExpectScreen(const MemoryDisplay& screen, const std::vector<std::string>& rows);
// The row on which text appears, or 0.
int RowHolding(const MemoryDisplay& screen, const std::string& text);

// The row of the one menu marker in column 1 (0 when there is none); a second
// marker or a marker in the wrong colour fails the test.
int MarkerRow(const MemoryDisplay& screen);

// True when some row of the screen holds text.
bool ScreenShows(const MemoryDisplay& screen, const std::string& text);
