#include "testing/screen_checks.h"

#include <gtest/gtest.h>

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

bool ScreenShows(const MemoryDisplay& screen, const std::string& text) {
  for (int row = 1; row <= 25; ++row)
    if (screen.RowText(row).find(text) != std::string::npos) return true;
  return false;
}
