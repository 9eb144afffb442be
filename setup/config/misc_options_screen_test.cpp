#include "config/misc_options_screen.h"

#include <gtest/gtest.h>

#include "testing/run_program.h"
#include "testing/screen_checks.h"

namespace {

// A TC.Cfg with the given lines in the program's directory.
void WriteConfig(ProgramRun& run, std::vector<std::string> lines) {
  lines.resize(22);
  run.WriteFile(run.ProgramDir() / "TC.Cfg", DosLines(lines));
}

// The line of the saved TC.Cfg that holds a field (1-based).
std::string SavedLine(const ProgramRun& run, int line) {
  const std::vector<std::string> lines = SplitDosLines(run.ReadFile("TC.Cfg"));
  EXPECT_EQ(lines.size(), 22u);
  return line <= static_cast<int>(lines.size()) ? lines[line - 1] : "<missing>";
}

// C, then Enter for the first-run notice: the options screen is up.
MemoryDisplay& OpenOptions(ProgramRun& run) { return run.Screen.Type("C").Key(Enter); }

bool OnOptionsScreen(const MemoryDisplay& screen) {
  return screen.TextAt(19, 1, 16) == "Tamberlyncitadel" && screen.TextAt(2, 25, 7) == "Select:";
}

TEST(MiscOptionsScreen, LayoutCellByCell) {
  ProgramRun run;
  WriteConfig(run, {"C:\\LORD\\", "c:\\tc\\", "1500", "10", "abc12", "",  "300", "400",   "500", "123456789", "25",
                    "5",          "3",        "7",    "-8", "2",     "4", "6",   "25000", "10",  "NO",        "3"});
  OpenOptions(run).Then([&] {
    std::vector<std::string> rows = BlankScreen();
    Place(rows, 1, 1, "                  Tamberlyncitadel Version 1.25 - Configuration");
    Place(rows, 1, 2, "                  -=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-");
    Place(rows, 1, 4, " (A) Red Dragon Directory      : C:\\LORD\\");
    Place(rows, 1, 5, " (B) Tamberlyncitadel Dir      : c:\\tc\\");
    Place(rows, 1, 7, " Prices:");
    Place(rows, 1, 9, " (C) Cost to Purchase a Horse  : 1,500");
    Place(rows, 1, 10, " (D) Cost to Purchase a Fairy  : 0");
    Place(rows, 1, 11, " (E) Cost to ReName Weapon     : 300");
    Place(rows, 1, 12, " (F) Cost to ReName Armour     : 400");
    Place(rows, 1, 13, " (G) Cost to Change Alias      : 500");
    Place(rows, 1, 14, " (H) Cost to Purchase a Child  : 123,456,789");
    Place(rows, 1, 15, " (I) Cost to stay at the Inn   : 25,000");
    Place(rows, 1, 17, " Refunds:");
    Place(rows, 1, 19, " (J) Refund when Horse is sold : 10");
    Place(rows, 1, 20, " (K) Refund when Fairy is sold : 0");
    Place(rows, 1, 21, " (L) Refund when Child is sold : 25");
    Place(rows, 45, 7, " Training Center Rewards:");
    Place(rows, 45, 9, " (M) Hit Point Reward  : 5");
    Place(rows, 45, 10, " (N) Charm Reward      : 3");
    Place(rows, 45, 11, " (O) Defense Reward    : 7");
    Place(rows, 45, 12, " (P) Strength Reward   : -8");
    Place(rows, 45, 14, " The Genie Rewards:");
    Place(rows, 45, 16, " (Q) Charm to award    : 2");
    Place(rows, 45, 17, " (R) Defense to award  : 4");
    Place(rows, 45, 18, " (S) Strength to award : 6");
    Place(rows, 45, 20, " (T) Cavern Fights/Day : 10");
    Place(rows, 45, 21, " (U) Remove Fairy Shop : NO");
    Place(rows, 1, 23, " (Z) Max. Random Events / Day  : 3");
    Place(rows, 1, 25, " Select: (0 To Quit): ");
    ExpectScreen(run.Screen, rows);

    const MemoryDisplay& s = run.Screen;
    EXPECT_EQ(s.AttrAt(1, 1), Green);
    EXPECT_EQ(s.AttrAt(19, 1), Green);
    for (int row : {4, 9, 21, 23}) {
      EXPECT_EQ(s.AttrAt(2, row), Green) << row;
      EXPECT_EQ(s.AttrAt(3, row), Magenta) << row;
      EXPECT_EQ(s.AttrAt(4, row), Green) << row;
      EXPECT_EQ(s.AttrAt(33, row), Green) << row;
      EXPECT_EQ(s.AttrAt(34, row), Magenta) << row;
    }
    for (int row : {9, 16, 21}) {
      EXPECT_EQ(s.AttrAt(46, row), Green) << row;
      EXPECT_EQ(s.AttrAt(47, row), Magenta) << row;
      EXPECT_EQ(s.AttrAt(69, row), Green) << row;
      EXPECT_EQ(s.AttrAt(70, row), Magenta) << row;
    }
    EXPECT_EQ(s.AttrAt(11, 25), Magenta);
    EXPECT_EQ(s.AttrAt(21, 25), Green);
    EXPECT_EQ(s.CursorCol(), 23);
    EXPECT_EQ(s.CursorRow(), 25);
  });
  EXPECT_EQ(run.Run(), ScriptExhausted);
}

// A price is edited in a blue band, stored as typed and shown as a number.
TEST(MiscOptionsScreen, PriceEdited) {
  ProgramRun run;
  OpenOptions(run)
      .Type("c")
      .Then([&] {
        for (int col = 34; col <= 42; ++col) EXPECT_EQ(run.Screen.AttrAt(col, 9), WhiteOnBlue) << col;
        EXPECT_NE(run.Screen.AttrAt(43, 9), WhiteOnBlue);
        EXPECT_EQ(run.Screen.CursorCol(), 34);
        EXPECT_EQ(run.Screen.CursorRow(), 9);
      })
      .Type("12ab")
      .Then([&] { EXPECT_EQ(run.Screen.TextAt(34, 9, 5), "12ab "); })
      .Key(Enter)
      .Then([&] {
        EXPECT_TRUE(OnOptionsScreen(run.Screen));
        EXPECT_EQ(run.Screen.TextAt(34, 9, 2), "0 ");
        EXPECT_EQ(run.Screen.AttrAt(34, 9), Magenta);
        EXPECT_EQ(SavedLine(run, 3), "12ab");
      })
      .Type("D77")
      .Key(Escape)
      .Then([&] {
        EXPECT_EQ(run.Screen.TextAt(34, 10, 3), "77 ");
        EXPECT_EQ(SavedLine(run, 5), "77") << "Escape keeps what was typed, and saves";
      });
  EXPECT_EQ(run.Run(), ScriptExhausted);
}

TEST(MiscOptionsScreen, DirectoriesUpperCasedWithOneBackslash) {
  ProgramRun run;
  WriteConfig(run, {"C:\\OLD\\", "x"});
  OpenOptions(run)
      .Type("A")
      .Then([&] {
        for (int col = 34; col <= 73; ++col) EXPECT_EQ(run.Screen.AttrAt(col, 4), WhiteOnBlue) << col;
        EXPECT_EQ(run.Screen.TextAt(34, 4, 8), "C:\\OLD\\ ");
      })
      .Key(Backspace)
      .Key(Backspace)
      .Key(Backspace)
      .Key(Backspace)
      .Type("lord")
      .Key(Enter)
      .Then([&] {
        EXPECT_EQ(run.Screen.TextAt(34, 4, 10), "C:\\LORD\\  ");
        EXPECT_EQ(SavedLine(run, 1), "C:\\LORD\\");
      })
      .Type("b")
      .Key(Backspace)
      .Type("d:\\tc\\")
      .Key(Enter)
      .Then([&] { EXPECT_EQ(SavedLine(run, 2), "D:\\TC\\"); })
      .Type("a");
  for (int i = 0; i < 8; ++i) run.Screen.Key(Backspace);
  run.Screen.Key(Enter).Then([&] {
    EXPECT_EQ(SavedLine(run, 1), "");
    EXPECT_EQ(run.Screen.TextAt(33, 4, 3), "   ");
  });
  EXPECT_EQ(run.Run(), ScriptExhausted);
}

// A value wider than its field is shown whole and can only be shortened.
TEST(MiscOptionsScreen, ValueWiderThanItsField) {
  ProgramRun run;
  WriteConfig(run, {"", "", "1234567890"});
  OpenOptions(run)
      .Then([&] { EXPECT_EQ(run.Screen.TextAt(34, 9, 11), "1,234,567,8") << "the right column starts at 45"; })
      .Type("C")
      .Then([&] {
        EXPECT_EQ(run.Screen.TextAt(34, 9, 10), "1234567890");
        EXPECT_EQ(run.Screen.AttrAt(43, 9), WhiteOnBlue) << "echoed past the band";
      })
      .Type("5")
      .Key(Backspace)
      .Type("5")
      .Then([&] { EXPECT_EQ(run.Screen.TextAt(34, 9, 10), "123456789" + std::string(1, run.Screen.CharAt(43, 9))); })
      .Key(Backspace)
      .Type("56")
      .Key(Enter)
      .Then([&] { EXPECT_EQ(SavedLine(run, 3), "123456785"); });
  EXPECT_EQ(run.Run(), ScriptExhausted);
}

TEST(MiscOptionsScreen, LowerCaseQStaysCapitalQLeavesAfterItsEdit) {
  ProgramRun run;
  OpenOptions(run)
      .Type("q5")
      .Key(Enter)
      .Then([&] {
        EXPECT_TRUE(OnOptionsScreen(run.Screen));
        EXPECT_EQ(SavedLine(run, 16), "5");
      })
      .Type("Q")
      .Key(Backspace)
      .Type("6")
      .Key(Enter)
      .Then([&] {
        EXPECT_EQ(run.Screen.TextAt(7, 4, 12), "onfiguration") << "back on the main menu";
        EXPECT_EQ(SavedLine(run, 16), "6");
      });
  EXPECT_EQ(run.Run(), ScriptExhausted);
}

TEST(MiscOptionsScreen, ExtendedKeysActAsTheirScanCodes) {
  struct Case {
    const char* name;
    uint8_t scan;
    int line;  // of TC.Cfg that the edit changes
    bool leaves;
  };
  const Case cases[] = {
      {"Down is P", 0x50, 15, false},   {"Page Down is Q and leaves", 0x51, 16, true},
      {"Home is G", 0x47, 9, false},    {"Left is K", 0x4B, 6, false},
      {"Delete is S", 0x53, 18, false}, {"F7 is A", 0x41, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramRun run;
    OpenOptions(run).Extended(c.scan).Type("9").Key(Enter).Then([&] {
      EXPECT_EQ(SavedLine(run, c.line), c.line == 1 ? "9\\" : "9");
      EXPECT_EQ(OnOptionsScreen(run.Screen), !c.leaves);
    });
    EXPECT_EQ(run.Run(), ScriptExhausted);
  }
}

TEST(MiscOptionsScreen, FairyShopQuestionTakesOnlyYOrN) {
  ProgramRun run;
  OpenOptions(run)
      .Type("U")
      .Then([&] {
        const std::string question = " Do you wish to disable the Vaveduz-O-Vo Shop? <Y>es/<N>o: ";
        EXPECT_EQ(run.Screen.TextAt(1, 25, static_cast<int>(question.size())), question);
      })
      .Type("x0Q")
      .Key(Enter)
      .Key(Escape)
      .Extended(ScanCode::PageDown)
      .Then([&] {
        EXPECT_EQ(run.Screen.TextAt(2, 25, 10), "Do you wis") << "still asking";
        EXPECT_FALSE(std::filesystem::exists(run.WorkDir() / "TC.Cfg"));
      })
      .Type("y")
      .Then([&] {
        EXPECT_EQ(SavedLine(run, 21), "YES");
        EXPECT_EQ(run.Screen.TextAt(70, 21, 4), "YES ");
        EXPECT_TRUE(OnOptionsScreen(run.Screen));
      })
      .Type("uN")
      .Then([&] { EXPECT_EQ(SavedLine(run, 21), "NO"); });
  EXPECT_EQ(run.Run(), ScriptExhausted);
}

// The number of random events takes two characters, typed after the question.
TEST(MiscOptionsScreen, RandomEventsTwoCharacters) {
  ProgramRun run;
  OpenOptions(run)
      .Type("z")
      .Then([&] {
        EXPECT_EQ(run.Screen.TextAt(1, 25, 60), " How many Random Events will you allow per day? (1 to 10):  ");
        EXPECT_EQ(run.Screen.CursorCol(), 60);
        EXPECT_EQ(run.Screen.CursorRow(), 25);
      })
      .Type("123")
      .Then([&] {
        EXPECT_EQ(run.Screen.TextAt(60, 25, 3), "12 ");
        EXPECT_EQ(run.Screen.AttrAt(60, 25), Magenta) << "no band";
      })
      .Key(Enter)
      .Then([&] {
        EXPECT_EQ(SavedLine(run, 22), "12");
        EXPECT_EQ(run.Screen.TextAt(34, 23, 3), "12 ");
      });
  EXPECT_EQ(run.Run(), ScriptExhausted);
}

TEST(MiscOptionsScreen, ZeroSavesUnchangedContentAndReturns) {
  ProgramRun run;
  WriteConfig(run, {"c:\\lord", " d:\\tc\\ ", " 1000 "});
  OpenOptions(run).Type("0").Then([&] {
    EXPECT_FALSE(OnOptionsScreen(run.Screen));
    EXPECT_EQ(run.Screen.TextAt(63, 4, 13), "             ") << "no DO FIRST once saved";
    std::vector<std::string> expected(22);
    expected[0] = "C:\\LORD";
    expected[1] = "D:\\TC\\";
    expected[2] = "1000";
    EXPECT_EQ(run.ReadFile("TC.Cfg"), DosLines(expected));
  });
  EXPECT_EQ(run.Run(), ScriptExhausted);
}

// Started from another directory, the screen reads the program's copy and writes the current directory.
TEST(MiscOptionsScreen, StartedElsewhere) {
  ProgramRun run;
  WriteConfig(run, {"", "", "100"});
  const std::string programCopy = run.ReadFile(run.ProgramDir() / "TC.Cfg");
  run.StartFrom("elsewhere");
  OpenOptions(run)
      .Then([&] { EXPECT_EQ(run.Screen.TextAt(34, 9, 4), "100 "); })
      .Type("C")
      .Key(Backspace)
      .Key(Backspace)
      .Key(Backspace)
      .Type("200")
      .Key(Enter)
      .Type("0");
  EXPECT_EQ(run.Run(), ScriptExhausted);
  EXPECT_EQ(SavedLine(run, 3), "200");
  EXPECT_EQ(run.ReadFile(run.ProgramDir() / "TC.Cfg"), programCopy);
  EXPECT_TRUE(std::filesystem::exists(run.WorkDir() / "tcbank.cfg"));
  EXPECT_FALSE(std::filesystem::exists(run.ProgramDir() / "tcbank.cfg"));

  ProgramRun again;
  WriteConfig(again, {"", "", "100"});
  again.StartFrom("elsewhere");
  again.WriteFile("TC.Cfg", run.ReadFile("TC.Cfg"));
  OpenOptions(again).Then([&] { EXPECT_EQ(again.Screen.TextAt(34, 9, 4), "100 "); });
  EXPECT_EQ(again.Run(), ScriptExhausted);
}

}  // namespace
