#include "testing/screen_checks.h"

#include <gtest/gtest.h>

std::string DosLines(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

std::vector<std::string> SplitDosLines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < bytes.size()) {
    const size_t end = bytes.find("\r\n", pos);
    if (end == std::string::npos) {
      ADD_FAILURE() << "last line has no line end: " << bytes.substr(pos);
      break;
    }
    lines.push_back(bytes.substr(pos, end - pos));
    pos = end + 2;
  }
  return lines;
}

std::vector<std::string> BlankScreen() { return std::vector<std::string>(25, std::string(80, ' ')); }

void Place(std::vector<std::string>& screen, int col, int row, const std::string& text) {
  screen[row - 1].replace(col - 1, text.size(), text);
}

void ExpectScreen(const MemoryDisplay& screen, const std::vector<std::string>& rows) {
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(screen.RowText(row), rows[row - 1]) << "row " << row;
}

int RowHolding(const MemoryDisplay& screen, const std::string& text) {
  for (int row = 1; row <= 25; ++row)
    if (screen.RowText(row).find(text) != std::string::npos) return row;
  return 0;
}

int MarkerRow(const MemoryDisplay& screen) {
  constexpr uint8_t Marker = 251;
  int found = 0;
  for (int row = 1; row <= 25; ++row)
    if (screen.CharAt(1, row) == Marker) {
      EXPECT_EQ(found, 0) << "a second marker on row " << row;
      EXPECT_EQ(screen.AttrAt(1, row), 0x0A);
      found = row;
    }
  return found;
}

bool ScreenShows(const MemoryDisplay& screen, const std::string& text) { return RowHolding(screen, text) != 0; }
