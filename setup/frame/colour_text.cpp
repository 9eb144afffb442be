#include "frame/colour_text.h"

#include <string>

#include "console/console.h"
#include "console/console_streams.h"

namespace {

constexpr std::string_view ColourAlphabet = "1234567890!@#$%";

// The colour number of a code character; 0 when it is none.
int ColourOfCode(char code) {
  const size_t pos = ColourAlphabet.find(code);
  return pos == std::string_view::npos ? 0 : static_cast<int>(pos) + 1;
}

// Breaks the row once it holds width - 1 characters: the cut word's
// beginning is erased and rewritten on the next row.
void BreakRow(std::string& rowText, int col, int width) {
  size_t breakPos = width - 1;
  while (breakPos != 0 && rowText[breakPos - 1] != ' ' && rowText[breakPos - 1] != '-') --breakPos;
  if (breakPos == 0) breakPos = width - 1;
  rowText.erase(0, breakPos);
  for (size_t i = 0; i < rowText.size(); ++i) ConsoleOut << "\b \b";
  ConsoleOut << LineEnd;
  MoveCursor(col, CursorRow());
  ConsoleOut << rowText;
}

}  // namespace

void WriteColored(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '`') {
      // A lone accent at the very end has no code character and is dropped.
      if (++i < text.size())
        if (const int colour = ColourOfCode(text[i])) SetForeground(static_cast<uint8_t>(colour));
      continue;
    }
    ConsoleOut << text[i];
  }
}

void WriteWrapped(int col, int row, int width, std::string_view text) {
  std::string rowText;
  MoveCursor(col, row);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '`') {
      if (++i < text.size()) SetForeground(static_cast<uint8_t>(ColourOfCode(text[i])));
      continue;
    }
    ConsoleOut << text[i];
    if (rowText.size() < 255) rowText += text[i];
    if (static_cast<int>(rowText.size()) >= width - 1) BreakRow(rowText, col, width);
  }
}
