#include "docs/browse_file.h"

#include <algorithm>

#include "console/console.h"
#include "console/console_streams.h"
#include "console/pc_keys.h"
#include "docs/browse_lines.h"
#include "frame/menu_key.h"
#include "frame/number_text.h"
#include "frame/text_helpers.h"

namespace {

constexpr uint8_t TextAttr = 112, StatusAttr = 78, PlainAttr = 7;
constexpr int StatusRow = 25;

// 24 lines above the status bar; 23 in a terminal one row short, whose row
// 24 stays blank for the bar to be shown there.
int PageRows() { return ShownRows() - 1; }
// 79 characters: a full 80 would wrap and scroll the one-row window.
constexpr const char* StatusText = "Up/Down Arrows, Home/End, PageUp/PageDown To Move - Escape To Exit  Line #     ";

void UseTextWindow() { SetWindow(1, 1, ScreenCols, PageRows()); }

void DrawLineNumber() {
  const uint8_t attr = Console.CurrentAttr;
  const int col = CursorCol(), row = CursorRow();
  SetWindow(75, StatusRow, ScreenCols, StatusRow);
  Console.CurrentAttr = StatusAttr;
  ConsoleOut << PadLeft(NumberToText(Browser.TopLine), 4);
  UseTextWindow();
  MoveCursor(col, row);
  Console.CurrentAttr = attr;
}

// Redraws the page when TopLine has moved to top.
void MoveTo(int top) {
  Browser.TopLine = top;
  DrawBrowsePage(top);
}

// Acts on one upper-cased key; false on Escape.
bool BrowseKey(char key) {
  int& top = Browser.TopLine;
  const int count = Browser.LineCount;
  switch (key) {
    case PcKey::Enter:
    case ScanCode::PageDown:  // may pass the End position and show empty rows
      if (top < count - PageRows()) MoveTo(top + PageRows());
      break;
    case ScanCode::Home:
      if (top > 1) MoveTo(1);
      break;
    case ScanCode::Up:
      if (top > 1) MoveTo(top - 1);
      break;
    case ScanCode::PageUp:
      MoveTo(std::max(top - PageRows(), 1));
      break;
    case ScanCode::End:  // the last line on row 24
      MoveTo(std::max(count - (PageRows() - 1), 1));
      break;
    case ScanCode::Down:
      if (top < count - (PageRows() - 1)) MoveTo(top + 1);
      break;
    case PcKey::Escape:
      return false;
  }
  return true;
}

}  // namespace

void DrawBrowseStatus() {
  SetWindow(1, StatusRow, ScreenCols, StatusRow);
  Console.CurrentAttr = StatusAttr;
  ClearWindow();
  ConsoleOut << StatusText;
  if (PageRows() < StatusRow - 1) {
    SetWindow(1, StatusRow - 1, ScreenCols, StatusRow - 1);
    Console.CurrentAttr = PlainAttr;
    ClearWindow();
  }
  UseTextWindow();
  Console.CurrentAttr = TextAttr;
  ClearWindow();
}

void DrawBrowsePage(int top) {
  // Characters only, into rows the clear has coloured: the terminal then
  // sees a page moved by one line as a scroll.
  Console.CurrentAttr = TextAttr;
  ClearWindow();
  for (int row = 1; row <= PageRows(); ++row) {
    const int entry = top + row - 1;
    if (entry >= 1 && entry <= MaxBrowseLines) PutTextAt(Browser.BrowseLines[entry - 1], row, 1);
  }
  DrawLineNumber();
}

void BrowseFile() {
  DrawBrowseStatus();
  MoveTo(1);
  // Blocks in GetKey for the next key rather than polling KeyWaiting.
  while (BrowseKey(UpCaseChar(static_cast<char>(ReadMenuKey())))) {
  }
  Console.CurrentAttr = PlainAttr;
  SetWindow(1, 1, ScreenCols, ScreenRows);
  ClearWindow();
}
