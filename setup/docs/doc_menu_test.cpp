#include "docs/doc_menu.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "frame/frame_state.h"
#include "testing/run_program.h"
#include "testing/screen_checks.h"

namespace {

using ScanCode::Down, ScanCode::PageDown, ScanCode::Up;

bool ShowsMainMenu(const MemoryDisplay& s) { return s.TextAt(3, 9, 14) == " (Q)uit to Dos"; }

// A run in a directory with the three documents, each with its own first line.
struct DocRun {
  ProgramRun Run;
  DocRun() {
    Run.WriteFile("TC.Doc", "guide first line\r\nmore\r\n");
    Run.WriteFile("WhatsNew.125", "news first line\r\n");
    Run.WriteFile("History.Doc", "history first line\r\n");
  }
};

using Keys = std::function<void(MemoryDisplay&)>;

// V and then keys, in a run with the three documents; check sees the screen
// as the run ends with the script.
void AfterKeys(const Keys& keys, const std::function<void(const MemoryDisplay&)>& check) {
  DocRun run;
  run.Run.Screen.Type("V");
  keys(run.Run.Screen);
  EXPECT_EQ(run.Run.Run(), ScriptExhausted);
  check(run.Run.Screen);
}

TEST(DocMenu, LayoutCellByCell) {
  DocRun run;
  run.Run.Screen.Type("V");
  EXPECT_EQ(run.Run.Run(), ScriptExhausted);
  const MemoryDisplay& s = run.Run.Screen;
  const struct {
    int row;
    std::string text;
  } entries[] = {
      {4, " (1) View The Tamberlyncitadel Documentation File"},
      {5, " (2) View What's New In This Version of Tamberlyncitadel"},
      {6, " (3) View The Tamberlyncitadel History"},
      {7, " (Q)uit to Main Menu"},
  };
  for (const auto& e : entries) {
    EXPECT_EQ(s.RowText(e.row).substr(2), e.text + std::string(78 - e.text.size(), ' ')) << e.row;
    for (size_t i = 0; i < e.text.size(); ++i)
      EXPECT_EQ(s.AttrAt(3 + static_cast<int>(i), e.row), i == 2 ? 0x05 : 0x02) << e.row << " col " << 3 + i;
  }
  EXPECT_EQ(s.RowText(9), "   Make your choice, mortal: " + std::string(51, ' '));
  for (int col = 3; col <= 29; ++col) EXPECT_EQ(s.AttrAt(col, 9), 0x02) << col;
  for (int row : {1, 2, 3, 8, 10, 11, 12, 18, 25}) {
    EXPECT_EQ(s.RowText(row), std::string(80, ' ')) << row;
    for (int col = 1; col <= 80; ++col) ASSERT_EQ(s.AttrAt(col, row), 0x07) << col << "," << row;
  }
  EXPECT_EQ(MarkerRow(s), 4);
  EXPECT_EQ(s.CursorRow(), 4);
  EXPECT_EQ(s.CursorCol(), 2);
}

TEST(DocMenu, MarkerMovesAndWrapsBetweenRowsFourAndSeven) {
  const struct {
    const char* name;
    Keys keys;
    int row;
  } cases[] = {
      {"up from row 4 wraps to 7", [](MemoryDisplay& s) { s.Extended(Up); }, 7},
      {"down from row 7 wraps to 4", [](MemoryDisplay& s) { s.Extended(Up).Extended(Down); }, 4},
      {"down three times", [](MemoryDisplay& s) { s.Extended(Down).Extended(Down).Extended(Down); }, 7},
      {"letters p and h like the arrows", [](MemoryDisplay& s) { s.Type("pPph"); }, 6},
      {"other keys change nothing", [](MemoryDisplay& s) { s.Type("p4x V"); }, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AfterKeys(c.keys, [&](const MemoryDisplay& s) {
      EXPECT_EQ(MarkerRow(s), c.row);
      EXPECT_EQ(Frame.MenuRow, c.row);
    });
  }
}

TEST(DocMenu, KeysShowTheirDocumentFromTheFirstLine) {
  const struct {
    const char* name;
    Keys keys;
    std::string firstLine;
  } cases[] = {
      {"1", [](MemoryDisplay& s) { s.Type("1"); }, "guide first line"},
      {"2", [](MemoryDisplay& s) { s.Type("2"); }, "news first line"},
      {"3", [](MemoryDisplay& s) { s.Type("3"); }, "history first line"},
      {"Enter on row 4", [](MemoryDisplay& s) { s.Key(PcKey::Enter); }, "guide first line"},
      {"Enter on row 5", [](MemoryDisplay& s) { s.Extended(Down).Key(PcKey::Enter); }, "news first line"},
      {"Enter on row 6", [](MemoryDisplay& s) { s.Type("ph").Extended(Up).Extended(Up).Key(PcKey::Enter); },
       "history first line"},
      {"a direct key whatever the marker", [](MemoryDisplay& s) { s.Extended(Up).Type("2"); }, "news first line"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AfterKeys(c.keys, [&](const MemoryDisplay& s) {
      EXPECT_EQ(s.TextAt(1, 1, static_cast<int>(c.firstLine.size()) + 1), c.firstLine + " ");
      EXPECT_EQ(s.AttrAt(1, 1), 112);
      EXPECT_EQ(s.TextAt(69, 25, 10), "Line #   1");
    });
  }
}

// The menu comes back with the marker on its first entry.
TEST(DocMenu, EscapeInTheBrowserRedrawsTheMenu) {
  DocRun run;
  run.Run.Screen.Type("V").Extended(Down).Key(PcKey::Enter).Key(PcKey::Escape).Then([&] {
    EXPECT_EQ(MarkerRow(run.Run.Screen), 4);
    EXPECT_EQ(Frame.MenuRow, 4);
    EXPECT_EQ(run.Run.Screen.TextAt(3, 7, 20), " (Q)uit to Main Menu");
  });
  // Several files in a row, then Quit goes straight to the main menu.
  run.Run.Screen.Type("3").Key(PcKey::Escape).Type("1").Key(PcKey::Escape).Type("Q");
  EXPECT_EQ(run.Run.Run(), ScriptExhausted);
  EXPECT_TRUE(ShowsMainMenu(run.Run.Screen));
  EXPECT_EQ(MarkerRow(run.Run.Screen), 4);
}

TEST(DocMenu, MainMenuMarkerReturnsOnTheRowTheMenuLeaves) {
  const struct {
    const char* name;
    Keys keys;
    int row;
  } cases[] = {
      {"Q", [](MemoryDisplay& s) { s.Type("Q"); }, 4},
      {"q", [](MemoryDisplay& s) { s.Type("q"); }, 4},
      {"Page Down is Q", [](MemoryDisplay& s) { s.Extended(PageDown); }, 4},
      {"Enter on row 7", [](MemoryDisplay& s) { s.Extended(Up).Key(PcKey::Enter); }, 4},
      {"Q with the marker on row 6", [](MemoryDisplay& s) { s.Type("pp").Type("Q"); }, 4},
      {"Escape on row 4", [](MemoryDisplay& s) { s.Key(PcKey::Escape); }, 4},
      {"Escape on row 5", [](MemoryDisplay& s) { s.Type("p").Key(PcKey::Escape); }, 5},
      {"Escape on row 6", [](MemoryDisplay& s) { s.Type("pp").Key(PcKey::Escape); }, 6},
      {"Escape on row 7", [](MemoryDisplay& s) { s.Extended(Up).Key(PcKey::Escape); }, 7},
      {"Escape after a file",
       [](MemoryDisplay& s) { s.Type("pp").Key(PcKey::Enter).Key(PcKey::Escape).Key(PcKey::Escape); }, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AfterKeys(c.keys, [&](const MemoryDisplay& s) {
      EXPECT_TRUE(ShowsMainMenu(s));
      EXPECT_EQ(MarkerRow(s), c.row);
      EXPECT_EQ(Frame.MenuRow, c.row);
    });
  }
}

}  // namespace
