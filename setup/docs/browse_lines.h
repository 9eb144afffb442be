#pragma once
// The browser's line store: the last loaded file, held for the whole run so
// that the browser never goes back to the file while it is shown.
#include <array>
#include <string>
#include <string_view>

constexpr int MaxBrowseLines = 600;
constexpr size_t BrowseLineWidth = 80;

struct BrowserState {
  std::array<std::string, MaxBrowseLines> BrowseLines;  // entry n is BrowseLines[n - 1]
  int LineCount = 0;                                    // 1 to 600 after a load; an empty file is one empty line
  int TopLine = 1;                                      // the entry on screen row 1
};

extern BrowserState Browser;

// Fills the store from the named file (a bare name is in the current
// directory). A file that cannot be opened ends the program with exit code 0
// after "error loading browse file" at the cursor.
void LoadBrowseFile(std::string_view fileName);
