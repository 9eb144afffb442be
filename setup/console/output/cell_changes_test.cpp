#include "console/output/cell_changes.h"

#include <gtest/gtest.h>

namespace {

TEST(CellChangesTest, BlanksLookAlikeOnTheSameBackground) {
  const std::tuple<Cell, Cell, bool> cases[] = {
      {{' ', 0x07}, {' ', 0x0A}, true},  {{0, 0x07}, {0xFF, 0x8F}, true},   {{' ', 0x07}, {' ', 0x17}, false},
      {{'a', 0x07}, {'a', 0x0A}, false}, {{'a', 0x07}, {'b', 0x07}, false}, {{' ', 0x07}, {'_', 0x07}, false},
  };
  for (const auto& [a, b, same] : cases) EXPECT_EQ(LooksSame(a, b), same) << int{a.Char} << "/" << int{b.Attr};
}

TEST(CellChangesTest, BlanksTakeTheColoursAlreadyInUse) {
  // A marker moving down: the erased cell comes first and takes the
  // marker's colours; a blank on another background keeps its own.
  std::vector<CellChange> changes = {
      {3, 0, {' ', 0x07}}, {4, 0, {0xFB, 0x0A}}, {4, 1, {' ', 0x07}},
      {6, 0, {' ', 0x70}}, {7, 0, {'x', 0x02}},  {7, 1, {0, 0x05}},
  };
  ChooseBlankPens(changes);
  const uint8_t expected[] = {0x0A, 0x0A, 0x0A, 0x70, 0x02, 0x02};
  for (size_t i = 0; i < changes.size(); ++i) EXPECT_EQ(changes[i].Look.Attr, expected[i]) << i;
  EXPECT_EQ(changes[5].Look.Char, 0);
}

}  // namespace
