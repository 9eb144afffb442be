#include "console/output_choice.h"

#include <gtest/gtest.h>

namespace {

// A terminal as the environment describes it; described unless said otherwise.
TerminalFacts Facts(std::optional<std::string> term, std::string locale = "UTF-8", bool described = true) {
  TerminalFacts facts;
  facts.Term = std::move(term);
  facts.Described = described;
  facts.CursorAddressing = described;
  facts.LocaleCharset = std::move(locale);
  return facts;
}

TEST(OutputChoiceTest, OutputAndCharacterSetFollowTheTerminal) {
  constexpr auto Direct = TerminalOutput::Direct, Terminfo = TerminalOutput::Terminfo;
  struct Case {
    const char* name;
    TerminalFacts facts;
    TerminalOutput output;
    Charset chars;
  };
  TerminalFacts mmCharset = Facts("syncterm", "UTF-8", false);
  mmCharset.MmCharset = "CP437";
  TerminalFacts xtermCp437 = Facts("xterm");
  xtermCp437.MmCharset = "ibm437";
  TerminalFacts ianaCp437 = Facts("xterm");
  ianaCp437.MmCharset = "csPC8CodePage437";
  TerminalFacts mmUtf8 = Facts("pc3", "ANSI_X3.4-1968", false);
  mmUtf8.MmCharset = "UTF-8";
  TerminalFacts askedBoth = Facts("xterm-256color");
  askedBoth.AskedOutput = Direct;
  askedBoth.AskedCharset = Charset::Ascii;
  TerminalFacts askedTerminfo = Facts("pcansi");
  askedTerminfo.AskedOutput = Terminfo;
  TerminalFacts askedForDumb = Facts("dumb", "UTF-8", true);
  askedForDumb.CursorAddressing = false;
  askedForDumb.AskedOutput = Direct;
  const Case cases[] = {
      {"xterm, UTF-8", Facts("xterm-256color"), Terminfo, Charset::Utf8},
      {"linux, C locale", Facts("linux", "ANSI_X3.4-1968"), Terminfo, Charset::Ascii},
      {"syncterm, unknown to the system", Facts("syncterm", "UTF-8", false), Direct, Charset::Cp437},
      {"syncterm with MM_CHARSET", mmCharset, Direct, Charset::Cp437},
      {"pc3 in a UTF-8 login", Facts("pc3", "UTF-8", false), Direct, Charset::Cp437},
      {"pcansi, described", Facts("pcansi"), Direct, Charset::Cp437},
      {"a variant", Facts("cons25-debian"), Direct, Charset::Cp437},
      {"not a variant", Facts("pc3000", "UTF-8"), Terminfo, Charset::Utf8},
      {"unknown TERM, UTF-8", Facts("xterm-kitty", "UTF-8", false), Direct, Charset::Utf8},
      {"unknown TERM, C locale", Facts("foot", "ANSI_X3.4-1968", false), Direct, Charset::Ascii},
      {"CP437 locale", Facts("xterm", "IBM437"), Direct, Charset::Cp437},
      {"MM_CHARSET", xtermCp437, Direct, Charset::Cp437},
      {"MM_CHARSET, IANA's alias", ianaCp437, Direct, Charset::Cp437},
      {"ansi in xterm keeps the login's characters", Facts("ansi"), Direct, Charset::Utf8},
      {"screen, C locale", Facts("screen", "ANSI_X3.4-1968"), Terminfo, Charset::Ascii},
      {"MM_CHARSET says UTF-8", mmUtf8, Direct, Charset::Utf8},
      {"asked for", askedBoth, Direct, Charset::Ascii},
      {"asked for terminfo", askedTerminfo, Terminfo, Charset::Utf8},
      {"asked for the direct output on dumb", askedForDumb, Direct, Charset::Utf8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const OutputChoice choice = ChooseOutput(c.facts);
    EXPECT_EQ(choice.Output, c.output);
    EXPECT_EQ(choice.Chars, c.chars);
    EXPECT_TRUE(choice.Colour);
    EXPECT_EQ(choice.Refusal, "");
  }
}

// Terminals that cannot show the screen are refused with one line.
TEST(OutputChoiceTest, UnfitTerminalsRefusedInOneLine) {
  TerminalFacts noCursor = Facts("dumb");
  noCursor.CursorAddressing = false;
  TerminalFacts printing = Facts("lpr");
  printing.CursorAddressing = false;
  TerminalFacts askedTerminfo = Facts("syncterm", "UTF-8", false);
  askedTerminfo.AskedOutput = TerminalOutput::Terminfo;
  TerminalFacts terminfoCp437 = Facts("xterm");
  terminfoCp437.AskedOutput = TerminalOutput::Terminfo;
  terminfoCp437.AskedCharset = Charset::Cp437;
  const std::pair<TerminalFacts, const char*> cases[] = {
      {noCursor, "this terminal cannot place the cursor (TERM=dumb)"},
      {Facts("dumb", "UTF-8", false), "this terminal cannot place the cursor (TERM=dumb)"},
      {printing, "this terminal cannot place the cursor (TERM=lpr)"},
      {Facts(std::nullopt), "TERM is not set"},
      {Facts(""), "TERM is not set"},
      {askedTerminfo, "no terminal description for TERM=syncterm on this system"},
      {terminfoCp437, "code page 437 needs the direct output"},
  };
  for (const auto& [facts, start] : cases) {
    SCOPED_TRACE(start);
    const OutputChoice choice = ChooseOutput(facts);
    EXPECT_EQ(choice.Output, TerminalOutput::Refused);
    EXPECT_EQ(choice.Refusal.rfind(start, 0), 0u) << choice.Refusal;
    EXPECT_NE(choice.Refusal.find("--terminal=ansi-bbs"), std::string::npos);
    EXPECT_EQ(choice.Refusal.find('\n'), std::string::npos);
  }
}

// DEL is Delete only where the terminal sends BS for Backspace.
TEST(OutputChoiceTest, DelIsDeleteWhereBackspaceIsBs) {
  struct Case {
    const char* term;
    bool described;
    std::optional<uint8_t> erase;  // stty erase
    bool delIsBackspace;
  };
  const Case cases[] = {
      // SyncTERM's own convention, whatever the terminal's settings say.
      {"syncterm", false, std::nullopt, false},
      {"syncterm", false, 0x7F, false},
      // Other BBS names: the erase character tells which kind of terminal it is.
      {"pc3", true, 0x7F, true},
      {"pc3", true, std::nullopt, true},
      {"pc3", true, 8, false},
      {"cons25", true, 8, false},
      {"ansi-bbs", false, 0x7F, true},
      // Terminal emulators on the direct output.
      {"xterm-kitty", false, 8, true},
      {"ansi", true, 0x7F, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.term << " erase " << (c.erase ? int{*c.erase} : -1));
    TerminalFacts facts = Facts(c.term, "UTF-8", c.described);
    facts.EraseChar = c.erase;
    const OutputChoice choice = ChooseOutput(facts);
    ASSERT_EQ(choice.Output, TerminalOutput::Direct);
    EXPECT_EQ(choice.DelIsBackspace, c.delIsBackspace);
  }
  // The terminal library's output maps DEL itself.
  EXPECT_FALSE(ChooseOutput(Facts("xterm")).DelIsBackspace);
}

TEST(OutputChoiceTest, OnlySynctermScrollsARegion) {
  EXPECT_TRUE(ChooseOutput(Facts("syncterm", "UTF-8", false)).ScrollRegion);
  EXPECT_FALSE(ChooseOutput(Facts("pc3", "UTF-8", false)).ScrollRegion);
  EXPECT_FALSE(ChooseOutput(Facts("ansi")).ScrollRegion);
}

TEST(OutputChoiceTest, NoColorTurnsColoursOffOnEveryOutput) {
  for (TerminalFacts facts : {Facts("xterm"), Facts("syncterm", "UTF-8", false)}) {
    facts.NoColour = true;
    EXPECT_FALSE(ChooseOutput(facts).Colour);
  }
}

TEST(OutputChoiceTest, NamesOfTheCommandLine) {
  EXPECT_EQ(TerminalOutputNamed("ansi-bbs"), TerminalOutput::Direct);
  EXPECT_EQ(TerminalOutputNamed("terminfo"), TerminalOutput::Terminfo);
  EXPECT_EQ(TerminalOutputNamed("ansi"), std::nullopt);
  EXPECT_EQ(CharsetNamed("cp437"), Charset::Cp437);
  EXPECT_EQ(CharsetNamed("utf-8"), Charset::Utf8);
  EXPECT_EQ(CharsetNamed("ascii"), Charset::Ascii);
  EXPECT_EQ(CharsetNamed("latin1"), std::nullopt);
  EXPECT_EQ(CharsetNamed(""), std::nullopt);
}

}  // namespace
