// The bytes of a walk's updates, on the terminal descriptions of the
// benchmark and on ANSI-BBS: no more than the terminal library's output
// sent for them, and the goals for an xterm.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "console/output/terminal_screen.h"
#include "console/terminal/terminfo_strings.h"
#include "testing/walk_screens.h"

namespace {

// The bytes of each of the walk's updates, by what it shows.
std::map<std::string, size_t> UpdateBytes(const AnsiLook& look) {
  std::map<std::string, size_t> bytes;
  ShownTerminal shown;
  for (const WalkScreen& screen : WalkScreens()) {
    bytes[screen.What] = ScreenUpdate(*screen.Screen, shown, look).size();
  }
  return bytes;
}

AnsiLook LookOf(const char* term, TerminalStrings& described) {
  OutputChoice choice;
  AnsiLook look;
  EXPECT_TRUE(ChosenLook(choice, term, -1, described, look)) << term;
  return look;
}

TEST(OutputBytesTest, NoMoreThanTheTerminalLibrarySent) {
  struct Case {
    const char* Term;  // none: ANSI-BBS in code page 437
    size_t FirstScreen, MarkerMove, BrowserDown, BrowserPageDown;
  };
  // The terminal library's figures from the benchmark, its medians (ANSI-BBS:
  // the direct output's before it drove every terminal, the largest of its
  // runs, since the walk takes one key where the benchmark takes eight).
  const Case cases[] = {{"xterm-256color", 675, 18, 126, 1267},
                        {"linux", 688, 46, 140, 1295},
                        {"vt100", 456, 21, 141, 1481},
                        {"screen", 4571, 43, 239, 1501},
                        {nullptr, 565, 16, 124, 1298}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Term ? c.Term : "ANSI-BBS");
    TerminalStrings described;
    // ANSI-BBS as on SyncTERM, which keeps a scrolling region.
    AnsiLook look = c.Term ? LookOf(c.Term, described) : AnsiLook{};
    if (!c.Term) look.ScrollRegion = true;
    const std::map<std::string, size_t> bytes = UpdateBytes(look);
    EXPECT_LE(bytes.at("main menu"), c.FirstScreen);
    EXPECT_LE(bytes.at("marker move"), c.MarkerMove);
    EXPECT_LE(bytes.at("browser Down"), c.BrowserDown);
    EXPECT_LE(bytes.at("browser PageDown"), c.BrowserPageDown);
  }
}

TEST(OutputBytesTest, AnXtermGetsAMarkerMoveInEightBytesAndADownInAHundred) {
  TerminalStrings described;
  const std::map<std::string, size_t> bytes = UpdateBytes(LookOf("xterm-256color", described));
  EXPECT_LE(bytes.at("marker move"), 8u);
  EXPECT_LE(bytes.at("browser Down"), 100u);
}

}  // namespace
