#include "options.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

ParsedOptions Parse(std::vector<const char*> args) {
  args.insert(args.begin(), "teaser");
  return ParseOptions(static_cast<int>(args.size()), args.data());
}

TEST(Options, NoArgumentsJustRuns) {
  ParsedOptions parsed = Parse({});
  EXPECT_EQ(parsed.Action, OptionsAction::Run);
  EXPECT_FALSE(parsed.Options.FullScreen);
  EXPECT_FALSE(parsed.Options.Colours || parsed.Options.Charset || parsed.Options.Graphics);
}

TEST(Options, EachOptionInBothForms) {
  ParsedOptions parsed = Parse({"-f", "--colors=16", "--charset", "cp437", "--graphics=sixel"});
  ASSERT_EQ(parsed.Action, OptionsAction::Run) << parsed.Error;
  EXPECT_TRUE(parsed.Options.FullScreen);
  EXPECT_EQ(parsed.Options.Colours, TerminalColours::Indexed16);
  EXPECT_EQ(parsed.Options.Charset, TerminalCharset::Cp437);
  EXPECT_EQ(parsed.Options.Graphics, TerminalGraphics::Sixel);
  EXPECT_EQ(Parse({"--full-screen", "--colors", "truecolor"}).Options.Colours, TerminalColours::Direct);
  EXPECT_EQ(Parse({"--help", "--bogus"}).Action, OptionsAction::Help);
  EXPECT_EQ(Parse({"-V"}).Action, OptionsAction::Version);
}

TEST(Options, MistakesAreUsageErrorsOfOneLine) {
  struct Case {
    std::vector<const char*> Args;
    const char* Error;
  };
  const Case cases[] = {
      {{"--bogus"}, "teaser: unknown option '--bogus'"},
      {{"-x"}, "teaser: unknown option '-x'"},
      {{"extra"}, "teaser: unknown option 'extra'"},
      {{"--colors"}, "teaser: option '--colors' needs a value"},
      {{"--colors=12"}, "teaser: unknown value '12' for '--colors'"},
      {{"--charset=latin1"}, "teaser: unknown value 'latin1' for '--charset'"},
      {{"--graphics", "iterm"}, "teaser: unknown value 'iterm' for '--graphics'"},
  };
  for (const Case& c : cases) {
    ParsedOptions parsed = Parse(c.Args);
    EXPECT_EQ(parsed.Action, OptionsAction::UsageError) << c.Args[0];
    EXPECT_EQ(parsed.Error, c.Error);
  }
}

TEST(Options, ManPageIsCleanAndHasEveryOptionOfTheHelp) {
  std::string command = std::string("groff -ww -man -z ") + TEASER_MAN_PAGE + " 2>&1";
  FILE* groff = popen(command.c_str(), "r");
  ASSERT_NE(groff, nullptr);
  std::string complaints;
  char line[512];
  while (fgets(line, sizeof line, groff)) complaints += line;
  EXPECT_EQ(pclose(groff), 0);
  EXPECT_EQ(complaints, "");

  std::stringstream page;
  page << std::ifstream(TEASER_MAN_PAGE).rdbuf();
  std::istringstream help(HelpText);
  for (std::string word; help >> word;) {
    if (!word.starts_with("--")) continue;
    std::string option = word.substr(0, word.find('='));
    std::string roff;  // a minus is \- in the page
    for (char c : option) roff += c == '-' ? std::string("\\-") : std::string(1, c);
    EXPECT_NE(page.str().find(roff), std::string::npos) << option;
  }
}

}  // namespace
