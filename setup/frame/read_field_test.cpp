#include "frame/read_field.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "console/console.h"
#include "console/memory_display.h"
#include "console/pc_keys.h"
#include "testing/fresh_console.h"

namespace {

class ReadFieldTest : public ::testing::Test {
 protected:
  void SetUp() override { StartFreshConsole(Screen); }
  void TearDown() override { ReleaseConsole(); }
  std::string Text(int col, int row, int length) {
    std::string text;
    for (int c = col; c < col + length; ++c) text += static_cast<char>(Console.Screen[row - 1][c - 1].Char);
    return text;
  }
  int Col() { return Console.CursorX + 1; }
  int Row() { return Console.CursorY + 1; }
  MemoryDisplay Screen;
};

TEST_F(ReadFieldTest, EditsAtTheEndOnly) {
  const struct {
    const char* name;
    std::string start;
    int limit;
    std::function<void(MemoryDisplay&)> keys;
    std::string result;
    std::string shown;
  } cases[] = {
      {"typed and Enter", "", 20, [](MemoryDisplay& s) { s.Type("hello\r"); }, "hello", "hello"},
      {"over the limit takes no key but shortens", "abc", 2, [](MemoryDisplay& s) { s.Type("xy\b\r"); }, "ab", "ab"},
      {"Escape keeps what was typed", "a", 9, [](MemoryDisplay& s) { s.Type("bc\x1b"); }, "abc", "abc"},
      {"Ctrl-C ends it too", "", 9, [](MemoryDisplay& s) { s.Type("z\x03"); }, "z", "z"},
      {"arrows and control codes do nothing", "ab", 9,
       [](MemoryDisplay& s) {
         s.Extended(ScanCode::Left)
             .Extended(ScanCode::Delete)
             .Type(
                 "\t\x01"
                 "c\r");
       },
       "abc", "abc"},
      {"127 erases, empty field stays", "a", 9, [](MemoryDisplay& s) { s.Type("\x7f\x7f\b\r"); }, "", ""},
      {"characters up to 255", "", 9, [](MemoryDisplay& s) { s.Type("\x80\xff\r"); }, "\x80\xff", "\x80\xff"},
  };
  for (const auto& c : cases) {
    SetUp();
    c.keys(Screen);
    std::string field = c.start;
    ReadField(field, c.limit);
    EXPECT_EQ(field, c.result) << c.name;
    EXPECT_EQ(Text(1, 1, static_cast<int>(c.shown.size()) + 1), c.shown + " ") << c.name;
    EXPECT_EQ(Row(), 2) << c.name;
    EXPECT_EQ(Col(), 1) << c.name;
  }
}

}  // namespace
