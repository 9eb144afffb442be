#include "config/bank_config.h"

#include <gtest/gtest.h>

#include "testing/run_program.h"
#include "testing/screen_checks.h"

namespace {

std::vector<std::string> SavedBank(const ProgramRun& run) { return SplitDosLines(run.ReadFile("tcbank.cfg")); }

bool OnBankScreen(const MemoryDisplay& screen) { return screen.TextAt(1, 11, 7) == "Select:"; }

TEST(BankConfigFile, MissingFileIsCreatedEmptyAndShowsZeros) {
  ProgramRun run;
  run.Screen.Type("B").Then([&] {
    EXPECT_EQ(run.ReadFile("tcbank.cfg"), "");
    for (int row = 4; row <= 9; ++row) EXPECT_EQ(run.Screen.TextAt(50, row, 2), "0 ") << row;
  });
  EXPECT_EQ(run.Run(), ScriptExhausted);
  EXPECT_TRUE(std::filesystem::is_regular_file(run.WorkDir() / "tcbank.cfg"));
}

// Lines beyond the sixth are ignored; a short file leaves the other fields empty.
TEST(BankConfigFile, SixLinesRead) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> saved;  // after 0 on the bank screen
  };
  const Case cases[] = {
      {"three lines", DosLines({"1", " 2 ", "3"}), {"1", "2", "3", "", "", ""}},
      {"eight lines", DosLines({"1", "2", "3", "4", "5", "6", "7", "8"}), {"1", "2", "3", "4", "5", "6"}},
      {"ended by character 26", DosLines({"1", "2"}) + "\x1a" + DosLines({"3"}), {"1", "2", "", "", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramRun run;
    run.WriteFile("TCBANK.CFG", c.bytes);
    run.Screen.Type("B0");
    EXPECT_EQ(run.Run(), ScriptExhausted);
    EXPECT_EQ(SplitDosLines(run.ReadFile("TCBANK.CFG")), c.saved);
  }
}

TEST(BankConfigScreen, LayoutCellByCell) {
  ProgramRun run;
  run.WriteFile("tcbank.cfg", DosLines({"123456789", "abc", " 30 ", "40", "5", "-6"}));
  run.Screen.Type("B").Then([&] {
    std::vector<std::string> rows = BlankScreen();
    Place(rows, 1, 1, "Tamberlyncitadel - Configuration");
    Place(rows, 1, 2, "-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-");
    Place(rows, 1, 4, "   (A) Max. Money contained in Bank            : 123,456,789");
    Place(rows, 1, 5, "   (B) Max. Gems contained in Bank             : 0");
    Place(rows, 1, 6, "   (C) Max. Forest Fights contained in Bank    : 30");
    Place(rows, 1, 7, "   (D) Max. Player Fights contained in Bank    : 40");
    Place(rows, 1, 8, "   (E) Max. Fairie's contained in Fairy Shop   : 5");
    Place(rows, 1, 9, "   (F) Max. Horse's contained in The Stables   : -6");
    Place(rows, 1, 11, "Select: (0 To Quit): ");
    ExpectScreen(run.Screen, rows);
    const MemoryDisplay& s = run.Screen;
    EXPECT_EQ(s.AttrAt(1, 1), Green);
    EXPECT_EQ(s.AttrAt(75, 2), Green);
    for (int row = 4; row <= 9; ++row) {
      EXPECT_EQ(s.AttrAt(4, row), Green) << row;
      EXPECT_EQ(s.AttrAt(5, row), Magenta) << row;
      EXPECT_EQ(s.AttrAt(49, row), Green) << row;
      EXPECT_EQ(s.AttrAt(50, row), Magenta) << row;
    }
    EXPECT_EQ(s.AttrAt(10, 11), Magenta);
    EXPECT_EQ(s.CursorCol(), 22);
    EXPECT_EQ(s.CursorRow(), 11);
  });
  EXPECT_EQ(run.Run(), ScriptExhausted);
}

// Each item has a band of twenty cells and its own input width.
TEST(BankConfigScreen, ItemBandsAndWidths) {
  const int widths[] = {9, 3, 3, 3, 2, 2};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    const int row = 4 + i;
    ProgramRun run;
    run.Screen.Type("B")
        .Key(static_cast<uint8_t>('a' + i))
        .Then([&] {
          for (int col = 50; col <= 69; ++col) EXPECT_EQ(run.Screen.AttrAt(col, row), WhiteOnBlue) << col;
          EXPECT_NE(run.Screen.AttrAt(70, row), WhiteOnBlue);
          EXPECT_EQ(run.Screen.CursorCol(), 50);
        })
        .Type("1234567890")
        .Key(Enter)
        .Then([&] {
          EXPECT_EQ(SavedBank(run).at(i), std::string("1234567890").substr(0, widths[i]));
          EXPECT_TRUE(OnBankScreen(run.Screen));
        });
    EXPECT_EQ(run.Run(), ScriptExhausted);
  }
}

// Nine digits show with two commas; Escape keeps what was typed.
TEST(BankConfigScreen, NineDigitsAndEscape) {
  ProgramRun run;
  run.Screen.Type("BA987654321")
      .Key(Enter)
      .Then([&] { EXPECT_EQ(run.Screen.TextAt(50, 4, 12), "987,654,321 "); })
      .Type("b7x")
      .Key(Escape)
      .Then([&] {
        EXPECT_EQ(SavedBank(run), (std::vector<std::string>{"987654321", "7x", "", "", "", ""}));
        EXPECT_EQ(run.Screen.TextAt(50, 5, 2), "0 ");
      });
  EXPECT_EQ(run.Run(), ScriptExhausted);
}

// Capital Q leaves without saving; lower-case q does nothing.
TEST(BankConfigScreen, CapitalQLeaves) {
  struct Case {
    const char* name;
    std::function<void(MemoryDisplay&)> keys;
    bool leaves;
  };
  const Case cases[] = {
      {"q", [](MemoryDisplay& s) { s.Type("q"); }, false},
      {"Q", [](MemoryDisplay& s) { s.Type("Q"); }, true},
      {"Page Down", [](MemoryDisplay& s) { s.Extended(ScanCode::PageDown); }, true},
      {"other keys", [](MemoryDisplay& s) { s.Type("gz1").Key(Escape).Key(Enter).Extended(ScanCode::Up); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramRun run;
    run.WriteFile("tcbank.cfg", "old");
    run.Screen.Type("B");
    c.keys(run.Screen);
    run.Screen.Then([&] {
      EXPECT_EQ(OnBankScreen(run.Screen), !c.leaves);
      EXPECT_EQ(run.ReadFile("tcbank.cfg"), "old");
    });
    EXPECT_EQ(run.Run(), ScriptExhausted);
  }
}

TEST(BankConfigScreen, FunctionKeysSevenToTenEditAToD) {
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    ProgramRun run;
    run.Screen.Type("B").Extended(static_cast<uint8_t>(0x41 + i)).Type("9").Key(Enter);
    EXPECT_EQ(run.Run(), ScriptExhausted);
    EXPECT_EQ(SavedBank(run).at(i), "9");
  }
}

// Started from another directory, the screen uses the current directory's file.
TEST(BankConfigScreen, StartedElsewhere) {
  ProgramRun run;
  run.WriteFile(run.ProgramDir() / "tcbank.cfg", DosLines({"111"}));
  run.StartFrom("elsewhere");
  run.WriteFile("tcbank.cfg", DosLines({"222"}));
  run.Screen.Type("B").Then([&] { EXPECT_EQ(run.Screen.TextAt(50, 4, 4), "222 "); }).Type("0");
  EXPECT_EQ(run.Run(), ScriptExhausted);
  EXPECT_EQ(run.ReadFile(run.ProgramDir() / "tcbank.cfg"), DosLines({"111"}));
  EXPECT_EQ(SavedBank(run), (std::vector<std::string>{"222", "", "", "", "", ""}));
}

}  // namespace
