#include <gtest/gtest.h>

#include "console/console.h"
#include "frame/frame_state.h"
#include "testing/run_program.h"
#include "testing/screen_checks.h"

namespace {

using ScanCode::Down, ScanCode::F8, ScanCode::F9, ScanCode::PageDown, ScanCode::PageUp, ScanCode::Up;

// The colours of a colour-coded entry as it stands on the screen from col.
void ExpectEntry(const MemoryDisplay& screen, int row, const std::string& text, char letter) {
  ASSERT_EQ(screen.TextAt(3, row, static_cast<int>(text.size())), text) << "row " << row;
  for (size_t i = 0; i < text.size(); ++i) {
    const uint8_t expected = i == 2 ? 0x05 : 0x02;
    EXPECT_EQ(screen.AttrAt(3 + static_cast<int>(i), row), expected) << "row " << row << " col " << 3 + i;
  }
  EXPECT_EQ(screen.CharAt(5, row), letter);
}

TEST(MainMenu, LayoutCellByCell) {
  ProgramRun run;
  run.Screen.Then([&] { EXPECT_FALSE(run.Screen.CursorShown()) << "hidden while the program runs"; });
  EXPECT_EQ(run.Run(), ScriptExhausted);
  const MemoryDisplay& s = run.Screen;
  ExpectEntry(s, 4, " (C)onfiguration of Tamberlyncitadel's Miscellaneous Options", 'C');
  ExpectEntry(s, 5, " (B)ank Configuration in National Bank of Riches & Gems", 'B');
  ExpectEntry(s, 6, " (I)nstall Tamberlyncitadel to Lord's In Game Module Section", 'I');
  ExpectEntry(s, 7, " (U)ninstall Tamberlyncitadel from Lord's In Game Module Section", 'U');
  ExpectEntry(s, 8, " (V)iew The Tamberlyncitadel Documentation", 'V');
  ExpectEntry(s, 9, " (Q)uit to Dos", 'Q');
  EXPECT_EQ(s.TextAt(63, 4, 13), " <= DO FIRST!");
  EXPECT_EQ(s.AttrAt(63, 4), 0x02);
  for (int col = 64; col <= 75; ++col) EXPECT_EQ(s.AttrAt(col, 4), 0x05) << col;
  EXPECT_EQ(s.TextAt(3, 12, 27), " Make your choice, mortal: ");
  EXPECT_EQ(s.AttrAt(4, 12), 0x02);
  EXPECT_EQ(MarkerRow(s), 4);
  EXPECT_EQ(s.CharAt(2, 4), ' ');
  for (int row : {1, 2, 3, 10, 11, 13, 14, 20, 25}) EXPECT_EQ(s.RowText(row), std::string(80, ' ')) << row;
  EXPECT_EQ(s.RowText(12).substr(30), std::string(50, ' '));
  EXPECT_EQ(s.CursorCol(), 2);
  EXPECT_EQ(s.CursorRow(), 4);
}

// A screen reader's cursor follows the marker and leaves with it.
// Started from another directory the menu's last row says where the
// settings are saved; from the program's own, the row stays empty.
TEST(MainMenu, NoteWhereSavesGoWhenStartedElsewhere) {
  const std::string note = " Note: TC.Cfg and tcbank.cfg are saved in this directory, not the program's";
  for (const bool elsewhere : {false, true}) {
    SCOPED_TRACE(elsewhere);
    ProgramRun run;
    if (elsewhere) run.StartFrom("elsewhere");
    run.Screen.Then([&] {
      std::string expected = elsewhere ? note : "";
      expected.resize(80, ' ');
      EXPECT_EQ(run.Screen.RowText(25), expected);
    });
    EXPECT_EQ(run.Run(), ScriptExhausted);
  }
}

TEST(MainMenu, ReaderCursorFollowsTheMarker) {
  ProgramRun run;
  const auto expectCursor = [](int row, int col) {
    const TerminalCursor cursor = TerminalCursorOf(Console, true);
    EXPECT_EQ(cursor.Row + 1, row);
    EXPECT_EQ(cursor.Col + 1, col);
    EXPECT_TRUE(cursor.Visible);
  };
  run.Screen.Then([&] { expectCursor(4, 1); });
  run.Screen.Type("p").Then([&] { expectCursor(5, 1); });
  run.Screen.Type("v").Then([&] { expectCursor(4, 1); });
  run.Screen.Type("p\x1b").Then([&] { expectCursor(5, 1); });
  // The bank screen has no marker: the cursor stands at its prompt.
  run.Screen.Type("b").Then([&] { expectCursor(11, 22); });
  EXPECT_EQ(run.Run(), ScriptExhausted);
}

TEST(MainMenu, MarkerMovesAndWraps) {
  const struct {
    const char* name;
    std::function<void(MemoryDisplay&)> keys;
    int row;
  } cases[] = {
      {"up from the first entry wraps to Q", [](MemoryDisplay& s) { s.Extended(Up); }, 9},
      {"down from Q wraps to the first", [](MemoryDisplay& s) { s.Extended(Up).Extended(Down); }, 4},
      {"down twice", [](MemoryDisplay& s) { s.Extended(Down).Extended(Down); }, 6},
      {"letters h and p like the arrows", [](MemoryDisplay& s) { s.Type("pPph"); }, 6},
      {"H goes up", [](MemoryDisplay& s) { s.Type("H"); }, 9},
      {"Escape and other keys change nothing", [](MemoryDisplay& s) { s.Type("p\x1bxz7 ").Extended(ScanCode::Left); },
       5},
  };
  for (const auto& c : cases) {
    ProgramRun run;
    c.keys(run.Screen);
    EXPECT_EQ(run.Run(), ScriptExhausted) << c.name;
    EXPECT_EQ(MarkerRow(run.Screen), c.row) << c.name;
    EXPECT_EQ(Frame.MenuRow, c.row) << c.name;
    EXPECT_EQ(run.Screen.CursorRow(), c.row) << c.name;
  }
}

TEST(MainMenu, MovedMarkerLeavesColumnTwoLitAndOldRowBlank) {
  ProgramRun run;
  run.Screen.Extended(Down);
  run.Run();
  EXPECT_EQ(run.Screen.CharAt(1, 4), ' ');
  EXPECT_EQ(run.Screen.AttrAt(1, 4), 0x07);
  EXPECT_EQ(run.Screen.CharAt(2, 5), ' ');
  EXPECT_EQ(run.Screen.AttrAt(2, 5), 0x0A);
}

TEST(MainMenu, QuitShowsTheClosingScreenThenTheClosingLine) {
  ProgramRun run;
  run.Screen.Type("q").Then([&] {
    const MemoryDisplay& s = run.Screen;
    EXPECT_EQ(s.TextAt(28, 25, 27), "Press <ENTER> to continue. ");
    EXPECT_EQ(s.AttrAt(28, 25), 0x02);
    EXPECT_EQ(s.AttrAt(35, 25), 0x0A);
    int boxCells = 0;
    for (int row = 1; row <= 24; ++row)
      for (int col = 1; col <= 80; ++col) {
        const uint8_t c = s.CharAt(col, row);
        if (c == 0xDA || c == 0xBF || c == 0xC0 || c == 0xD9 || c == 0xC4 || c == 0xB3) {
          EXPECT_EQ(s.AttrAt(col, row), 0x0E) << col << "," << row;
          ++boxCells;
        }
      }
    EXPECT_GT(boxCells, 4 * 36) << "two boxes";
    EXPECT_EQ(s.RowText(2), std::string(80, ' '));
  });
  run.Screen.Key(PcKey::Enter);
  EXPECT_EQ(run.Run(), 0);
  const MemoryDisplay& s = run.Screen;
  EXPECT_EQ(s.RowText(1), std::string(80, ' '));
  EXPECT_EQ(s.TextAt(1, 2, 23), std::string(23, ' '));
  EXPECT_EQ(s.TextAt(24, 2, 34), "Thank you for using this product. ");
  EXPECT_EQ(s.AttrAt(24, 2), 0x0A);
  EXPECT_EQ(s.CursorRow(), 3);
  EXPECT_EQ(s.CursorCol(), 1);
  EXPECT_TRUE(s.CursorShown());
  EXPECT_EQ(s.CursorStartLine(), 14);
  EXPECT_EQ(Console.CurrentAttr, 0x07);
  EXPECT_TRUE(s.Finished());
}

TEST(MainMenu, ExtendedKeysRunTheCommandOfTheirScanCode) {
  {
    ProgramRun run;  // Page Down is Q
    run.Screen.Extended(PageDown).Key(PcKey::Enter);
    EXPECT_EQ(run.Run(), 0);
  }
  {
    ProgramRun run;  // Page Up is I: its wait for Enter, then the marker on row 5
    run.Screen.Extended(PageUp).Then([&] { EXPECT_TRUE(ScreenShows(run.Screen, "Press <ENTER> to continue.")); });
    run.Screen.Key(PcKey::Enter);
    EXPECT_EQ(run.Run(), ScriptExhausted);
    EXPECT_EQ(MarkerRow(run.Screen), 5);
  }
  {
    ProgramRun run;  // F8 is B, F9 is C: both come back with the marker on row 4
    run.Screen.Extended(Up).Extended(F8).Key('0').Extended(Up).Extended(F9).Key(PcKey::Enter).Key('0');
    EXPECT_EQ(run.Run(), ScriptExhausted);
    EXPECT_EQ(MarkerRow(run.Screen), 4);
    EXPECT_TRUE(Frame.NoticeShown);
  }
}

TEST(MainMenu, EnterRunsTheMarkedEntry) {
  ProgramRun run;
  run.Screen.Extended(Up).Key(PcKey::Enter).Key(PcKey::Enter);
  EXPECT_EQ(run.Run(), 0) << "Enter on row 9 is Q";
}

TEST(MainMenu, FirstRunNoticeOnlyOnTheFirstC) {
  ProgramRun run;
  uint64_t started = 0;
  run.Screen.Then([&] { started = run.Screen.ElapsedNs(); });
  run.Screen.Type("c").Then([&] {
    const MemoryDisplay& s = run.Screen;
    EXPECT_EQ(s.TextAt(4, 14, 65), "PLEASE READ: Configuration has already been set to a medium      ");
    EXPECT_EQ(s.TextAt(4, 15, 65), "charge, meaning that the current settings will not unbalance     ");
    EXPECT_EQ(s.TextAt(4, 16, 10), "the game. ");
    EXPECT_EQ(s.AttrAt(4, 14), 0x05);
    EXPECT_EQ(s.AttrAt(17, 14), 0x02);
    EXPECT_EQ(s.TextAt(1, 18, 31), "   Press <ENTER> to continue.  ");
    EXPECT_EQ(s.AttrAt(4, 18), 0x02);
    EXPECT_EQ(s.CharAt(1, 4), ' ') << "the marker is erased";
    // Thirty characters typed one timer tick apart.
    EXPECT_GE(run.Screen.ElapsedNs() - started, 29 * 54'900'000ull);
    EXPECT_LE(run.Screen.ElapsedNs() - started, 31 * 55'000'000ull);
  });
  run.Screen.Key(PcKey::Enter).Key('0').Type("C").Then([&] {
    EXPECT_FALSE(ScreenShows(run.Screen, "PLEASE READ")) << "a later C goes straight to the options";
  });
  EXPECT_EQ(run.Run(), ScriptExhausted);

  ProgramRun again;
  again.Screen.Type("C").Then([&] { EXPECT_TRUE(ScreenShows(again.Screen, "PLEASE READ")) << "a new run"; });
  again.Run();
}

// And the Enter buffer that the notice and the menu share.
TEST(MainMenu, UninstallWithoutConfiguration) {
  ProgramRun run;
  run.Screen.Type("U").Then([&] {
    const MemoryDisplay& s = run.Screen;
    EXPECT_EQ(s.TextAt(1, 11, 48), "   Tamberlyncitadel has not yet been installed. ");
    EXPECT_EQ(s.AttrAt(4, 11), 0x02);
    EXPECT_EQ(s.TextAt(1, 13, 30), "   Press <ENTER> to continue. ");
    EXPECT_EQ(s.AttrAt(11, 13), 0x05);
  });
  run.Screen.Type("typed\r").Type("U").Then(
      [&] { EXPECT_EQ(run.Screen.TextAt(31, 13, 6), "typed ") << "the text typed at the last wait is shown again"; });
  run.Screen.Type("\b\r");
  EXPECT_EQ(run.Run(), ScriptExhausted);
  EXPECT_EQ(Frame.ContinueBuffer, "type");
  EXPECT_EQ(MarkerRow(run.Screen), 6);
}

TEST(MainMenu, BreakEndsWith255AndRestoresTheCursor) {
  ProgramRun run;
  run.Screen.Extended(Down).Break();
  EXPECT_EQ(run.Run(), 255);
  EXPECT_EQ(run.Screen.TextAt(2, 5, 2), "^C");
  EXPECT_EQ(run.Screen.CursorRow(), 6);
  EXPECT_EQ(run.Screen.CursorCol(), 1);
  EXPECT_TRUE(run.Screen.CursorShown());
  EXPECT_EQ(Console.CurrentAttr, 0x07);
}

}  // namespace
