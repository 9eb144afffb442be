/*
 * Checks the name rules on tables of examples, and the list of ending signals by membership and by
 * count. Nothing here depends on the terminal or locale the tests run in.
 */
#include "term/terminal_names.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "term/end_signals.h"

namespace {

TEST(TerminalNamesTest, BbsTerminalsWithTheirVariants) {
  for (const char* term : {"syncterm", "pc3", "pcansi-25", "cons25-debian", "ansi.sys"})
    EXPECT_TRUE(IsBbsTerminal(term)) << term;
  // "pc3x" and "syncterm2" begin with a known name but have no dash after it.
  for (const char* term : {"xterm", "ansi", "pc3x", "syncterm2", "", "linux"})
    EXPECT_FALSE(IsBbsTerminal(term)) << term;
}

TEST(TerminalNamesTest, TheCharacterSetFromMmCharsetTheLocaleAndThePcFont) {
  EXPECT_EQ(CharsetShown("ibm-437", "UTF-8", false), Charset::Cp437);
  // The variable wins even over the PC font.
  EXPECT_EQ(CharsetShown("utf8", "ANSI_X3.4-1968", true), Charset::Utf8);
  EXPECT_EQ(CharsetShown("latin1", "UTF-8", false), Charset::Utf8);
  EXPECT_EQ(CharsetShown(std::nullopt, "CP437", false), Charset::Cp437);
  // The PC font wins over a UTF-8 locale, though not over the variable.
  EXPECT_EQ(CharsetShown(std::nullopt, "UTF-8", true), Charset::Cp437);
  EXPECT_EQ(CharsetShown(std::nullopt, "ANSI_X3.4-1968", false), Charset::Ascii);
}

TEST(TerminalNamesTest, UnfitTerminals) {
  EXPECT_EQ(TerminalUnfit(std::nullopt, false, false), "TERM is not set");
  EXPECT_EQ(TerminalUnfit("", false, false), "TERM is not set");
  EXPECT_EQ(TerminalUnfit("dumb", true, false), "this terminal cannot place the cursor (TERM=dumb)");
  EXPECT_EQ(TerminalUnfit("glass", true, false), "this terminal cannot place the cursor (TERM=glass)");
  // Undescribed, so the missing cursor addressing does not count against it.
  EXPECT_EQ(TerminalUnfit("no-such", false, false), std::nullopt);
  EXPECT_EQ(TerminalUnfit("xterm", true, true), std::nullopt);
}

// The signals whose default ends a process, job control and faults aside.
TEST(EndSignalsTest, EveryEndingSignalOnceAndNoOther) {
  std::vector<int> signals;
  ForEachEndingSignal([&](int each) { signals.push_back(each); });
  for (int each : {SIGPWR, SIGSTKFLT, SIGRTMIN, SIGRTMAX, SIGHUP, SIGTERM, SIGIO})
    EXPECT_EQ(std::count(signals.begin(), signals.end(), each), 1) << each;
  for (int each : {SIGTSTP, SIGCONT, SIGWINCH, SIGCHLD, SIGKILL, SIGSEGV, SIGQUIT, SIGXFSZ})
    EXPECT_FALSE(IsEndingSignal(each)) << each;
  // The real-time range is known only at run time, so it is added to the 13 others; the sum shows
  // up a signal too many or too few that the samples above miss.
  EXPECT_EQ(signals.size(), 13u + static_cast<size_t>(SIGRTMAX - SIGRTMIN + 1));
}

}  // namespace
