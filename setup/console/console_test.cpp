#include "console/console.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

#include "console/console_streams.h"
#include "console/memory_display.h"
#include "console/pc_keys.h"
#include "console/program_end.h"
#include "testing/fresh_console.h"

namespace {

// A started console on a fresh screen, as the program has it after start-up.
class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override { StartFreshConsole(Screen); }
  void TearDown() override { ReleaseConsole(); }
  const Cell& At(int col, int row) { return Console.Screen[row - 1][col - 1]; }
  std::string Row(int row, int col = 1, int length = 80) {
    std::string text;
    for (int c = col; c < col + length; ++c) text += static_cast<char>(At(c, row).Char);
    return text;
  }
  int ScreenCol() { return Console.CursorX + 1; }
  int ScreenRow() { return Console.CursorY + 1; }
  MemoryDisplay Screen;
};

TEST_F(ConsoleTest, WritingRulesMoveTheCursorAsOnThePc) {
  struct Case {
    const char* name;
    int window[4];
    int startCol, startRow;
    std::string text;
    int endCol, endRow;  // 1-based screen position
  };
  const Case cases[] = {
      {"plain text", {1, 1, 80, 25}, 1, 1, "abc", 4, 1},
      {"carriage return goes to the window's left edge", {11, 1, 80, 25}, 15, 3, "x\r", 11, 3},
      {"line feed keeps the column", {1, 1, 80, 25}, 5, 2, "\n", 5, 3},
      {"backspace at the left edge does nothing", {11, 1, 80, 25}, 11, 2, "\b\b", 11, 2},
      {"backspace never goes to the previous row", {1, 1, 80, 25}, 2, 2, "\b\b\b", 1, 2},
      {"bell moves nothing", {1, 1, 80, 25}, 7, 7, "\a", 7, 7},
      {"80 characters wrap to column 1 of the next row", {1, 1, 80, 25}, 1, 3, std::string(80, 'w'), 1, 4},
      {"wrap at a narrow window's right edge", {75, 25, 80, 25}, 75, 25, "abcdefg", 76, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetWindow(c.window[0], c.window[1], c.window[2], c.window[3]);
    Console.CursorX = static_cast<uint8_t>(c.startCol - 1);
    Console.CursorY = static_cast<uint8_t>(c.startRow - 1);
    ConsoleWrite(c.text);
    EXPECT_EQ(ScreenCol(), c.endCol);
    EXPECT_EQ(ScreenRow(), c.endRow);
    SetWindow(1, 1, 80, 25);
  }
}

TEST_F(ConsoleTest, BackspaceAndBellChangeNoCell) {
  ConsoleWrite("ab\b\b\a");
  EXPECT_EQ(Row(1, 1, 3), "ab ");
  EXPECT_EQ(ScreenCol(), 1);
  EXPECT_EQ(Screen.Beeps(), 1);
}

TEST_F(ConsoleTest, ControlBytesOtherThanTheFourAreStoredAsGlyphs) {
  ConsoleWrite("\t\x1b\x01");
  EXPECT_EQ(Row(1, 1, 3), "\t\x1b\x01");
  EXPECT_EQ(ScreenCol(), 4);
}

TEST_F(ConsoleTest, LineFeedOnTheBottomRowScrollsOnlyTheWindow) {
  for (int row = 1; row <= 25; ++row) PutTextAt("row" + std::to_string(row), row, 1);
  SetWindow(1, 1, 80, 24);
  Console.CurrentAttr = 0x1F;
  MoveCursor(1, 24);
  ConsoleWrite("\n");
  EXPECT_EQ(Row(1, 1, 4), "row2");
  EXPECT_EQ(Row(23, 1, 5), "row24");
  EXPECT_EQ(Row(24, 1, 5), "     ");
  EXPECT_EQ(At(1, 24).Attr, 0x1F);
  EXPECT_EQ(Row(25, 1, 5), "row25");
  EXPECT_EQ(ScreenRow(), 24);
}

TEST_F(ConsoleTest, WritingTheLastCellOfTheWindowScrollsIt) {
  SetWindow(11, 5, 20, 6);
  PutTextAt("outside", 5, 1);
  MoveCursor(1, 2);
  ConsoleWrite("0123456789");
  EXPECT_EQ(Row(5, 11, 10), "0123456789");
  EXPECT_EQ(Row(6, 11, 10), std::string(10, ' '));
  EXPECT_EQ(Row(5, 1, 7), "outside");
  EXPECT_EQ(CursorCol(), 1);
  EXPECT_EQ(CursorRow(), 2);
}

TEST_F(ConsoleTest, NarrowWindowHoldsItsText) {
  SetWindow(75, 25, 80, 25);
  ConsoleWrite("four");
  EXPECT_EQ(Row(25, 75, 6), "four  ");
  EXPECT_EQ(ScreenCol(), 79);
  EXPECT_EQ(ScreenRow(), 25);
}

TEST_F(ConsoleTest, MoveCursorOutsideTheWindowChangesNothing) {
  SetWindow(10, 5, 20, 10);
  MoveCursor(3, 2);
  const struct { int col, row; } outside[] = {{0, 1}, {1, 0}, {12, 1}, {1, 7}, {255, 255}};
  for (auto p : outside) {
    MoveCursor(p.col, p.row);
    EXPECT_EQ(ScreenCol(), 12) << p.col << "," << p.row;
    EXPECT_EQ(ScreenRow(), 6) << p.col << "," << p.row;
  }
  EXPECT_EQ(CursorCol(), 3);
  EXPECT_EQ(CursorRow(), 2);
}

TEST_F(ConsoleTest, SetWindowRefusesCornersOutOfOrderOrOffScreen) {
  const int bad[][4] = {{0, 1, 80, 25}, {1, 0, 80, 25}, {1, 1, 81, 25}, {1, 1, 80, 26}, {50, 1, 49, 25}, {1, 9, 80, 8}};
  SetWindow(5, 5, 10, 10);
  for (auto& w : bad) {
    SetWindow(w[0], w[1], w[2], w[3]);
    EXPECT_EQ(Console.ConsoleWindow.Left, 4);
    EXPECT_EQ(Console.ConsoleWindow.Bottom, 9);
  }
}

TEST_F(ConsoleTest, ForegroundAndBackgroundValues) {
  const struct {
    uint8_t attr;
    bool foreground;
    uint8_t colour;
    uint8_t expected;
  } cases[] = {
      {0x70, true, 14, 0x7E}, {0x70, true, 30, 0xFE}, {0x0E, false, 12, 0x4E},
      {0xFE, true, 3, 0x73},  {0x8E, false, 9, 0x9E},
  };
  for (auto c : cases) {
    Console.CurrentAttr = c.attr;
    c.foreground ? SetForeground(c.colour) : SetBackground(c.colour);
    EXPECT_EQ(Console.CurrentAttr, c.expected) << int(c.attr) << " " << int(c.colour);
  }
}

// In the current attribute.
TEST_F(ConsoleTest, ClearWindowPaintsOnlyTheWindow) {
  Console.CurrentAttr = 0x70;
  SetWindow(2, 2, 3, 3);
  ClearWindow();
  EXPECT_EQ(At(2, 2).Attr, 0x70);
  EXPECT_EQ(At(3, 3).Attr, 0x70);
  EXPECT_EQ(At(4, 3).Attr, 0x07);
  EXPECT_EQ(At(1, 1).Attr, 0x07);
}

TEST_F(ConsoleTest, PutTextAtKeepsAttributesAndCursorAndRunsOn) {
  Console.CurrentAttr = 0x70;
  ClearWindow();
  MoveCursor(5, 5);
  PutTextAt("end", 1, 79);
  PutTextAt("last", 25, 78);
  EXPECT_EQ(Row(1, 79, 2), "en");
  EXPECT_EQ(At(1, 2).Char, 'd');
  EXPECT_EQ(At(79, 1).Attr, 0x70);
  EXPECT_EQ(Row(25, 78, 3), "las");
  EXPECT_EQ(ScreenCol(), 5);
}

TEST_F(ConsoleTest, ExtendedKeyArrivesInTwoReads) {
  Screen.Extended(ScanCode::Up);
  EXPECT_EQ(GetKey(), 0);
  EXPECT_TRUE(KeyWaiting());
  EXPECT_EQ(GetKey(), 0x48);
  EXPECT_FALSE(KeyWaiting());
}

TEST_F(ConsoleTest, HideAndRestoreCursorShape) {
  HideCursor();
  EXPECT_FALSE(CursorVisible(Console));
  EXPECT_EQ(Console.CursorStart, 0x20);
  RestoreCursor();
  EXPECT_TRUE(CursorVisible(Console));
  EXPECT_EQ(Console.CursorStart, 14);
  EXPECT_EQ(Console.CursorEnd, 15);
}

// A screen reader's cursor stands on the marker while there is one.
TEST_F(ConsoleTest, ReaderCursorOnTheMarker) {
  HideCursor();
  MoveCursor(5, 7);
  const TerminalCursor hidden = TerminalCursorOf(Console, false);
  EXPECT_EQ(std::make_tuple(hidden.Row, hidden.Col, hidden.Visible), std::make_tuple(6, 4, false));
  Console.Screen[3][0].Char = 251;
  Console.FocusRow = 3;
  Console.FocusCol = 0;
  const TerminalCursor onMarker = TerminalCursorOf(Console, true);
  EXPECT_EQ(std::make_tuple(onMarker.Row, onMarker.Col, onMarker.Visible), std::make_tuple(3, 0, true));
  // Where the marker is gone, at the cursor, shown.
  Console.Screen[3][0].Char = ' ';
  const TerminalCursor atCursor = TerminalCursorOf(Console, true);
  EXPECT_EQ(std::make_tuple(atCursor.Row, atCursor.Col, atCursor.Visible), std::make_tuple(6, 4, true));
  // A cleared window takes the marker with it.
  Console.Screen[3][0].Char = 251;
  ClearWindow();
  EXPECT_EQ(Console.FocusRow, -1);
}

TEST_F(ConsoleTest, WaitMsSleepsInsteadOfSpinning) {
  const uint64_t before = Screen.ElapsedNs();
  WaitMs(1500);
  EXPECT_EQ(Screen.ElapsedNs() - before, 1'500'000'000u);
  WaitMs(0);
  EXPECT_EQ(Screen.ElapsedNs() - before, 1'500'000'000u);
}

TEST_F(ConsoleTest, BreakInGetKeyWritesCaretCAndEndsWith255) {
  Screen.Type("ab").Break().Type("cd");
  MoveCursor(10, 3);
  const int code = RunWithExitSteps([] {
    ConsoleStart(*Console.Binding);
    for (;;) GetKey();
  });
  EXPECT_EQ(code, 255);
  EXPECT_EQ(Screen.TextAt(10, 3, 2), "^C");
  EXPECT_EQ(Screen.CursorCol(), 1);
  EXPECT_EQ(Screen.CursorRow(), 4);
  EXPECT_FALSE(Screen.KeyWaiting()) << "keys typed after the break are thrown away";
  EXPECT_TRUE(Screen.Finished());
}

// As the terminal bindings do: keys always waiting (a paste, a flood), and
// while a break or an end signal is pending the break entry is handed back
// without a key taken. What comes during the drain (a second Ctrl-C, a
// SIGTERM) must end it, and so must the flood itself.
class TypeaheadDisplay : public MemoryDisplay {
 public:
  std::function<void()> DuringDrain = [] {};
  int Taken = 0;
  bool KeyWaiting() override { return true; }
  KeyPress TakeKey() override {
    if (Console.BreakSeen || Console.EndSignal) return KeyPress{};
    if (++Taken == 3) DuringDrain();
    return KeyPress{'z', 0};
  }
};

TEST(BreakDrain, EndsOnASecondBreakAnEndSignalOrAFlood) {
  const struct {
    const char* What;
    std::function<void()> During;
    int ExitCode;
  } cases[] = {
      {"a second Ctrl-C", [] { NotifyBreak(); }, 255},
      {"SIGTERM", [] { NotifyEndSignal(15); }, 128 + 15},
      {"nothing: an endless paste", [] {}, 255},
  };
  for (const auto& drain : cases) {
    SCOPED_TRACE(drain.What);
    TypeaheadDisplay screen;
    screen.DuringDrain = drain.During;
    StartFreshConsole(screen);
    const int code = RunWithExitSteps([] {
      ConsoleStart(*Console.Binding);
      NotifyBreak();
      CheckBreak();
    });
    EXPECT_EQ(code, drain.ExitCode);
    EXPECT_LE(screen.Taken, 5000);
    ReleaseConsole();
  }
}

TEST_F(ConsoleTest, ReadConsoleLineEditsAndEchoes) {
  const struct {
    const char* name;
    std::function<void(MemoryDisplay&)> keys;
    std::string line;
    std::string echo;  // row 1 afterwards, trailing spaces cut
  } cases[] = {
      {"Enter on an empty line", [](MemoryDisplay& s) { s.Key(PcKey::Enter); }, "", ""},
      {"plain", [](MemoryDisplay& s) { s.Type("hello\r"); }, "hello", "hello"},
      {"keeps the first 126 of 130", [](MemoryDisplay& s) { s.Type(std::string(130, 'k') + "\r"); },
       std::string(126, 'k'), std::string(80, 'k')},
      {"Backspace and Ctrl-S", [](MemoryDisplay& s) { s.Type("abc\b\x13x\r"); }, "ax", "ax"},
      {"Escape erases the line", [](MemoryDisplay& s) { s.Type("abc\x1bz\r"); }, "z", "z"},
      {"Ctrl-A and Ctrl-Backspace too",
       [](MemoryDisplay& s) {
         s.Type(
             "ab\x01"
             "cd\x7f"
             "e\r");
       },
       "e", "e"},
      {"extended keys and control codes ignored",
       [](MemoryDisplay& s) {
         s.Type("a")
             .Extended(ScanCode::Left)
             .Type(
                 "\x1a\t\x02"
                 "b\r");
       },
       "ab", "ab"},
      {"Backspace on an empty line does nothing", [](MemoryDisplay& s) { s.Type("\b\bq\r"); }, "q", "q"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StartFreshConsole(Screen);
    c.keys(Screen);
    const std::string line = ReadLine(ConsoleIn);
    EXPECT_EQ(line, c.line);
    std::string echo = Row(1);
    echo.erase(echo.find_last_not_of(' ') + 1);
    EXPECT_EQ(echo, c.echo);
    EXPECT_EQ(ScreenRow(), 2 + static_cast<int>(c.line.size()) / 80) << "Enter ends with a line end";
  }
}

TEST_F(ConsoleTest, CtrlDAndCtrlFRecallThePreviousLine) {
  Screen.Type("recall\r").Type("\x04\x04X\x06\r").Type("\x06\r");
  EXPECT_EQ(ReadLine(ConsoleIn), "recall");
  EXPECT_EQ(ReadLine(ConsoleIn), "reXall");
  EXPECT_EQ(ReadLine(ConsoleIn), "reXall");
}

TEST_F(ConsoleTest, ConsoleOutWritesEachStatementAtOnce) {
  ConsoleOut << "n=" << 42L << LineEnd << 'c';
  EXPECT_EQ(Row(1, 1, 4), "n=42");
  EXPECT_EQ(Row(2, 1, 1), "c");
}

}  // namespace
