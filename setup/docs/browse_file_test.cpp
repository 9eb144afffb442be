#include "docs/browse_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/pc_keys.h"
#include "docs/browse_lines.h"
#include "dos/file_ops.h"
#include "testing/run_program.h"

namespace {

using ScanCode::Down, ScanCode::End, ScanCode::Home, ScanCode::Left, ScanCode::PageDown, ScanCode::PageUp, ScanCode::Up;
constexpr uint8_t TextAttr = 112, StatusAttr = 78;
const std::string Blank(80, ' ');
const std::string StatusText = "Up/Down Arrows, Home/End, PageUp/PageDown To Move - Escape To Exit  Line #";

std::vector<std::string> NumberedLines(int count) {
  std::vector<std::string> lines;
  for (int n = 1; n <= count; ++n) lines.push_back("Line " + std::to_string(n));
  return lines;
}

std::string DosText(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// Rows 1-24 show the file's lines from top, cut to 80, in black on light grey,
// and row 25 the status bar with top as the line number.
void ExpectPage(const MemoryDisplay& s, int top, const std::vector<std::string>& lines) {
  for (int row = 1; row <= 24; ++row) {
    const size_t entry = top + row - 1;
    std::string expected = entry <= lines.size() && entry <= 600 ? lines[entry - 1].substr(0, 80) : "";
    expected.resize(80, ' ');
    EXPECT_EQ(s.RowText(row), expected) << "row " << row << " with top " << top;
    for (int col = 1; col <= 80; ++col) ASSERT_EQ(s.AttrAt(col, row), TextAttr) << col << "," << row;
  }
  std::string number = std::to_string(top);
  number.insert(0, 4 - number.size(), ' ');
  EXPECT_EQ(s.RowText(25), StatusText + number + "  ");
  for (int col = 1; col <= 80; ++col) ASSERT_EQ(s.AttrAt(col, 25), StatusAttr) << "status col " << col;
}

// One row short: rows 1-23 show the lines, row 24 the status bar, which
// the screen has on row 25 above a blank row 24.
void ExpectShortPage(const MemoryDisplay& s, int top, const std::vector<std::string>& lines) {
  for (int row = 1; row <= 23; ++row) {
    const size_t entry = top + row - 1;
    std::string expected = entry <= lines.size() ? lines[entry - 1] : "";
    expected.resize(80, ' ');
    EXPECT_EQ(s.RowText(row), expected) << "row " << row << " with top " << top;
    ASSERT_EQ(s.AttrAt(1, row), TextAttr) << row;
  }
  std::string number = std::to_string(top);
  number.insert(0, 4 - number.size(), ' ');
  EXPECT_EQ(s.RowText(24), StatusText + number + "  ");
  EXPECT_EQ(s.AttrAt(1, 24), StatusAttr);
}

// The browser on TC.Doc after keys, as the run ends with the script.
struct Browsed {
  ProgramRun Run;
  explicit Browsed(const std::string& bytes, const std::function<void(MemoryDisplay&)>& keys = {},
                   bool oneRowShort = false) {
    Run.Screen.ShortTerminal = oneRowShort;
    Run.WriteFile("TC.Doc", bytes);
    Run.Screen.Type("V1");
    if (keys) keys(Run.Screen);
    EXPECT_EQ(Run.Run(), ScriptExhausted);
  }
};

// Keys pressed in a file of so many lines, and the top line they leave.
struct KeysCase {
  const char* name;
  int lines;
  std::function<void(MemoryDisplay&)> keys;
  int top;
};

TEST(BrowseFile, KeysMoveTheTopLineWithinTheirBounds) {
  const KeysCase cases[] = {
      {"empty file: nothing moves", 0,
       [](MemoryDisplay& s) { s.Extended(Down).Extended(PageDown).Key(PcKey::Enter).Extended(Up).Extended(Home); }, 1},
      {"empty file: End and Page Up stay on 1", 0, [](MemoryDisplay& s) { s.Extended(End).Extended(PageUp); }, 1},
      {"10 lines: Down, Page Down, Home do nothing", 10,
       [](MemoryDisplay& s) { s.Extended(Down).Extended(PageDown).Extended(Home); }, 1},
      {"10 lines: End keeps 1", 10, [](MemoryDisplay& s) { s.Extended(End); }, 1},
      {"24 lines: End keeps 1", 24, [](MemoryDisplay& s) { s.Extended(End); }, 1},
      {"24 lines: Down does nothing", 24, [](MemoryDisplay& s) { s.Extended(Down); }, 1},
      {"25 lines: Down moves once", 25, [](MemoryDisplay& s) { s.Extended(Down).Extended(Down); }, 2},
      {"25 lines: Page Down does nothing", 25, [](MemoryDisplay& s) { s.Extended(PageDown); }, 1},
      {"30 lines: Page Down passes the End position", 30, [](MemoryDisplay& s) { s.Extended(PageDown); }, 25},
      {"30 lines: Down after Page Down does nothing", 30, [](MemoryDisplay& s) { s.Extended(PageDown).Extended(Down); },
       25},
      {"30 lines: End puts the last line on row 24", 30, [](MemoryDisplay& s) { s.Extended(End); }, 7},
      {"30 lines: Down stops at the End position", 30,
       [](MemoryDisplay& s) { s.Extended(Down).Extended(Down).Extended(End).Extended(Down); }, 7},
      {"30 lines: Up from the End position", 30, [](MemoryDisplay& s) { s.Extended(End).Extended(Up); }, 6},
      {"30 lines: Page Up stops at 1", 30, [](MemoryDisplay& s) { s.Extended(End).Extended(PageUp); }, 1},
      {"30 lines: Page Down then Page Up", 30, [](MemoryDisplay& s) { s.Extended(PageDown).Extended(PageUp); }, 1},
      {"30 lines: Home from the bottom", 30, [](MemoryDisplay& s) { s.Extended(End).Extended(Home); }, 1},
      {"30 lines: Enter pages down", 30, [](MemoryDisplay& s) { s.Key(PcKey::Enter); }, 25},
      {"700 lines: End shows 577-600", 700, [](MemoryDisplay& s) { s.Extended(End); }, 577},
      {"700 lines: Page Down from 577 does nothing", 700, [](MemoryDisplay& s) { s.Extended(End).Extended(PageDown); },
       577},
      {"700 lines: Page Down from 575 shows 599 and 600", 700,
       [](MemoryDisplay& s) { s.Extended(End).Extended(Up).Extended(Up).Extended(PageDown); }, 599},
      {"letter q pages down", 30, [](MemoryDisplay& s) { s.Type("q"); }, 25},
      {"letter Q pages down", 30, [](MemoryDisplay& s) { s.Type("Q"); }, 25},
      {"letter h moves up", 30, [](MemoryDisplay& s) { s.Type("qh"); }, 24},
      {"letter g is Home", 30, [](MemoryDisplay& s) { s.Type("ppg"); }, 1},
      {"letter i is Page Up", 30, [](MemoryDisplay& s) { s.Type("qi"); }, 1},
      {"letter o is End", 30, [](MemoryDisplay& s) { s.Type("o"); }, 7},
      {"letter P is Down", 30, [](MemoryDisplay& s) { s.Type("pP"); }, 3},
      {"other keys are ignored", 30, [](MemoryDisplay& s) { s.Type("xz 1").Extended(Left).Key(PcKey::Backspace); }, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> lines = NumberedLines(c.lines);
    Browsed browsed(DosText(lines), c.keys);
    EXPECT_EQ(Browser.TopLine, c.top);
    EXPECT_EQ(Browser.LineCount, std::clamp(c.lines, 1, 600));
    ExpectPage(browsed.Run.Screen, c.top, lines);
  }
}

// In a terminal one row short the page is 23 lines, and the keys' bounds
// follow: the last line stops on row 23.
TEST(BrowseFile, OneRowShortPagesByTwentyThree) {
  const KeysCase cases[] = {
      {"the first page", 30, {}, 1},
      {"23 lines: Down does nothing", 23, [](MemoryDisplay& s) { s.Extended(Down); }, 1},
      {"24 lines: Down moves once", 24, [](MemoryDisplay& s) { s.Extended(Down).Extended(Down); }, 2},
      {"30 lines: End puts the last line on row 23", 30, [](MemoryDisplay& s) { s.Extended(End); }, 8},
      {"30 lines: Page Down by 23", 30, [](MemoryDisplay& s) { s.Extended(PageDown); }, 24},
      {"30 lines: Page Up back to 1", 30, [](MemoryDisplay& s) { s.Extended(End).Extended(PageUp); }, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> lines = NumberedLines(c.lines);
    Browsed browsed(DosText(lines), c.keys, true);
    EXPECT_EQ(Browser.TopLine, c.top);
    ExpectShortPage(browsed.Run.Screen, c.top, lines);
  }
}

TEST(BrowseFile, LinesAreCutToEightyAndShownAsStored) {
  const std::vector<std::string> lines = {
      std::string(80, 'a'),
      std::string(80, 'b') + "X",
      std::string(300, 'c') + "Y",  // the reader keeps 255, the store 80
      "tab\there, escape \x1b, glyph \x01\xfb",
      "",
      std::string(80, 'd') + "Z",  // nothing of it spills onto the empty row below
  };
  Browsed browsed(DosText(lines));
  ExpectPage(browsed.Run.Screen, 1, lines);
  EXPECT_EQ(Browser.LineCount, 6);
}

TEST(BrowseFile, LineCountFollowsTheDosLineEnds) {
  const struct {
    const char* name;
    std::string bytes;
    int count;
  } cases[] = {
      {"empty file is one empty line", "", 1},
      {"last line without a line end", "a\r\nb", 2},
      {"a line end before the end of the file starts no line", "a\r\nb\r\n", 2},
      {"an empty line at the end", "a\r\n\r\n", 2},
      {"character 26 ends the file",
       "a\r\nb\r\n\x1a"
       "c\r\nd\r\n",
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Browsed browsed(c.bytes);
    EXPECT_EQ(Browser.LineCount, c.count);
  }
}

TEST(BrowseFile, EscapeClearsTheWholeScreenInAttributeSeven) {
  ProgramRun run;
  run.WriteFile("TC.Doc", DosText(NumberedLines(30)));
  run.Screen.Type("V1").Extended(End).Key(PcKey::Escape);
  EXPECT_EQ(run.Run(), ScriptExhausted);
  // The menu is drawn anew onto what the browser left: a blank screen in
  // attribute 7 with the whole screen as the window.
  const MemoryDisplay& s = run.Screen;
  for (int row : {1, 3, 8, 10, 11, 24, 25}) {
    EXPECT_EQ(s.RowText(row), Blank) << row;
    for (int col = 1; col <= 80; ++col) ASSERT_EQ(s.AttrAt(col, row), 0x07) << col << "," << row;
  }
  EXPECT_EQ(s.TextAt(3, 4, 7), " (1) Vi");
  EXPECT_EQ(Console.ConsoleWindow.Top, 0);
  EXPECT_EQ(Console.ConsoleWindow.Bottom, 24);
}

TEST(BrowseFile, ALaterLoadShowsNothingOfALongerFileBefore) {
  ProgramRun run;
  const std::vector<std::string> shorter = NumberedLines(10);
  run.WriteFile("TC.Doc", DosText(std::vector<std::string>(30, std::string(80, '#'))));
  run.WriteFile("WhatsNew.125", DosText(shorter));
  run.Screen.Type("V1").Key(PcKey::Escape).Type("2").Extended(PageUp);
  EXPECT_EQ(run.Run(), ScriptExhausted);
  EXPECT_EQ(Browser.LineCount, 10);
  ExpectPage(run.Screen, 1, shorter);
}

// Nor can a FIFO (no wait for a writer) or /dev/zero (no endless line).
TEST(BrowseFile, FileThatCannotBeOpenedEndsTheProgramWithZero) {
  enum Node { None, Text, Fifo, ZeroLink };
  const struct {
    const char* name;
    Node node;
    int openError;
  } cases[] = {
      {"missing file", None, 0},
      {"access denied", Text, EACCES},
      {"a FIFO", Fifo, 0},
      {"a link to /dev/zero", ZeroLink, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramRun run;
    const std::filesystem::path doc = run.WorkDir() / "History.Doc";
    if (c.node == Text) run.WriteFile("History.Doc", "text\r\n");
    if (c.node == Fifo) {
      ASSERT_EQ(mkfifo(doc.c_str(), 0644), 0);
    }
    if (c.node == ZeroLink) std::filesystem::create_symlink("/dev/zero", doc);
    run.Screen.Type("V").Then([&] {
      if (c.openError) InjectFileFault(FileOp::Open, 1, c.openError);
    });
    run.Screen.Type("3");
    EXPECT_EQ(run.Run(), 0);
    ClearFileFaults();
    const MemoryDisplay& s = run.Screen;
    EXPECT_EQ(s.RowText(11), "error loading browse file" + std::string(55, ' '));
    for (int col = 1; col <= 25; ++col) EXPECT_EQ(s.AttrAt(col, 11), 0x07) << col;
    EXPECT_EQ(s.CharAt(1, 4), ' ') << "the marker is erased";
    EXPECT_EQ(s.TextAt(3, 6, 7), " (3) Vi") << "the menu stays above the message";
    EXPECT_EQ(s.CursorRow(), 12);
    EXPECT_EQ(s.CursorCol(), 1);
    EXPECT_TRUE(s.CursorShown()) << "the exit steps ran";
    EXPECT_TRUE(s.Finished());
  }
}

TEST(BrowseFile, ReadFailureAfterOpeningIsARunTimeError) {
  ProgramRun run;
  run.WriteFile("TC.Doc", "text\r\n");
  run.Screen.Type("V").Then([] { InjectFileFault(FileOp::Read, 1, EIO); });
  run.Screen.Type("1");
  EXPECT_EQ(run.Run(), 100);
  ClearFileFaults();
  EXPECT_EQ(run.Screen.TextAt(1, 12, 36), "Runtime error 100 at LoadBrowseFile.");
}

}  // namespace
