#include "commands/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

int LineCount(const std::string& text) {
  int lines = 0;
  for (char c : text) lines += c == '\n';
  return lines;
}

TEST(CommandLine, NoArgumentsStartTheScreen) {
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{}, {"--"}}) {
    const CommandLine line = ParseCommandLine(arguments);
    EXPECT_EQ(line.Action, CommandAction::RunScreen);
    EXPECT_EQ(line.Out, "");
    EXPECT_EQ(line.Err, "");
  }
}

TEST(CommandLine, TerminalAndCharsetAreChosenForTheScreen) {
  const CommandLine line = ParseCommandLine({"--terminal=ansi-bbs", "--charset=utf-8", "--charset=ascii"});
  EXPECT_EQ(line.Action, CommandAction::RunScreen);
  EXPECT_EQ(line.Terminal, TerminalOutput::Direct);
  EXPECT_EQ(line.Chars, Charset::Ascii);  // the last one counts
  EXPECT_EQ(ParseCommandLine({"--terminal=terminfo"}).Terminal, TerminalOutput::Terminfo);
  EXPECT_EQ(ParseCommandLine({"--charset=cp437"}).Chars, Charset::Cp437);
  EXPECT_FALSE(ParseCommandLine({}).Terminal.has_value());
}

TEST(CommandLine, OptionsBeforeACommandStayWithIt) {
  const CommandLine line = ParseCommandLine({"--drives=C=/srv/bbs/c", "--terminal=ansi-bbs", "check"});
  EXPECT_EQ(line.Action, CommandAction::RunCommand);
  EXPECT_EQ(line.Command, CommandId::Check);
  EXPECT_EQ(line.Drives, "C=/srv/bbs/c");
  EXPECT_EQ(line.Terminal, TerminalOutput::Direct);
  EXPECT_EQ(ParseCommandLine({"--drives="}).Drives, "");  // maps no drive
  EXPECT_FALSE(ParseCommandLine({"install"}).Drives.has_value());
}

// -C takes the next argument, whatever it looks like; --directory= its value.
TEST(CommandLine, DirectoryForTheRun) {
  const CommandLine shortForm = ParseCommandLine({"-C", "/srv/bbs/doors/tc", "install"});
  EXPECT_EQ(shortForm.Directory, "/srv/bbs/doors/tc");
  EXPECT_EQ(shortForm.Action, CommandAction::RunCommand);
  EXPECT_EQ(shortForm.Command, CommandId::Install);
  EXPECT_EQ(ParseCommandLine({"-C", "-odd dir"}).Directory, "-odd dir");
  EXPECT_EQ(ParseCommandLine({"--directory=tc", "check"}).Directory, "tc");
  EXPECT_FALSE(ParseCommandLine({"check"}).Directory.has_value());
}

TEST(CommandLine, HelpAndVersionPrintToStandardOutput) {
  const std::string help = ParseCommandLine({"--help"}).Out;
  const std::string version = "igmsetup (Tamberlyncitadel) " PROJECT_VERSION "\n";
  const struct {
    std::vector<std::string> arguments;
    std::string out;
  } cases[] = {
      {{"--help"}, help},
      {{"-h"}, help},
      {{"--version"}, version},
      {{"-V"}, version},
      {{"-V", "--help"}, version},  // the first one decides, as getopt's programs do
      {{"--help", "--bogus"}, help},
  };
  for (const auto& c : cases) {
    const CommandLine line = ParseCommandLine(c.arguments);
    EXPECT_EQ(line.Action, CommandAction::PrintAndEnd) << c.arguments[0];
    EXPECT_EQ(line.Out, c.out) << c.arguments[0];
    EXPECT_EQ(line.Err, "");
    EXPECT_EQ(line.ExitCode, 0);
  }
}

// Help names every option, variable and exit code on its own line.
TEST(CommandLine, HelpGivesEachEntryOnItsOwnLine) {
  const std::string help = ParseCommandLine({"-h"}).Out;
  EXPECT_EQ(help.rfind("Usage: igmsetup [OPTION]...\n", 0), 0u);
  for (const char* line : {"\n  -h, --help ",
                           "\n  -V, --version ",
                           "\n      --terminal=ansi-bbs|terminfo\n",
                           "\n      --charset=cp437|utf-8|ascii\n",
                           "\n      --drives=MAP|@FILE\n",
                           "\n      --cursor ",
                           "\n  install ",
                           "\n  uninstall ",
                           "\n  show [NAME]... ",
                           "\n  set NAME=VALUE...\n",
                           "\n  check [--new-list]\n",
                           "\n  66 ",
                           "\n  TERM ",
                           "\n  LANG, LC_ALL ",
                           "\n  MM_CHARSET ",
                           "\n  NO_COLOR ",
                           "\n  ESCDELAY ",
                           "\n  SSH_CONNECTION ",
                           "\n  IGMSETUP_DRIVES ",
                           "\n  0 ",
                           "\n  1 ",
                           "\n  2 ",
                           "\n  3 ",
                           "\n  4 ",
                           "\n  5 ",
                           "\n  64 ",
                           "\n  65 ",
                           "\n  66 ",
                           "\n  100 ",
                           "\n  101 ",
                           "\n  103 ",
                           "\n  150 ",
                           "\n  255 "})
    EXPECT_NE(help.find(line), std::string::npos) << line;
  size_t start = 0;
  for (size_t end = help.find('\n'); end != std::string::npos; start = end + 1, end = help.find('\n', start))
    EXPECT_LE(end - start, 79u) << help.substr(start, end - start);
}

TEST(CommandLine, UsageErrorsAreOneLineOnStandardErrorWithExit64) {
  const struct {
    std::vector<std::string> arguments;
    std::string err;
  } cases[] = {
      {{"--bogus"}, "igmsetup: unknown option '--bogus'; try 'igmsetup --help'\n"},
      {{"-C"}, "igmsetup: option '-C' needs a directory; try 'igmsetup --help'\n"},
      {{"--directory="}, "igmsetup: option '--directory' needs a directory; try 'igmsetup --help'\n"},
      {{"-x"}, "igmsetup: unknown option '-x'; try 'igmsetup --help'\n"},
      {{"-hV"}, "igmsetup: unknown option '-hV'; try 'igmsetup --help'\n"},
      {{"--hel"}, "igmsetup: unknown option '--hel'; try 'igmsetup --help'\n"},
      {{"--help=yes"}, "igmsetup: option '--help' takes no value; try 'igmsetup --help'\n"},
      {{"--bogus=1"}, "igmsetup: unknown option '--bogus'; try 'igmsetup --help'\n"},
      {{"extra"}, "igmsetup: unknown command 'extra'; try 'igmsetup --help'\n"},
      {{"-"}, "igmsetup: unknown command '-'; try 'igmsetup --help'\n"},
      {{""}, "igmsetup: unknown command ''; try 'igmsetup --help'\n"},
      {{"--", "--help"}, "igmsetup: unknown command '--help'; try 'igmsetup --help'\n"},
      {{"Install"}, "igmsetup: unknown command 'Install'; try 'igmsetup --help'\n"},
      {{"install", "now"}, "igmsetup: install takes only --new-list; try 'igmsetup --help'\n"},
      {{"install", "--new-list", "--new-list"}, "igmsetup: install takes only --new-list; try 'igmsetup --help'\n"},
      {{"check", "now"}, "igmsetup: check takes only --new-list; try 'igmsetup --help'\n"},
      {{"backups", "--new-list"}, "igmsetup: backups takes no arguments; try 'igmsetup --help'\n"},
      {{"check", "--help"},
       "igmsetup: option '--help' goes before the command: igmsetup --help check; try 'igmsetup --help'\n"},
      {{"install", "--drives=C=/x"},
       "igmsetup: option '--drives' goes before the command: igmsetup --drives=C=/x install; try 'igmsetup --help'\n"},
      {{"set", "horse-cost=1", "--wait=5"},
       "igmsetup: option '--wait' goes before the command: igmsetup --wait=5 set; try 'igmsetup --help'\n"},
      {{"set"}, "igmsetup: set needs NAME=VALUE...; try 'igmsetup --help'\n"},
      {{"--bogus", "--help"}, "igmsetup: unknown option '--bogus'; try 'igmsetup --help'\n"},
      {{"--terminal=vt100"}, "igmsetup: option '--terminal' takes one of ansi-bbs|terminfo; try 'igmsetup --help'\n"},
      {{"--terminal"}, "igmsetup: option '--terminal' takes one of ansi-bbs|terminfo; try 'igmsetup --help'\n"},
      {{"--charset=CP437"}, "igmsetup: option '--charset' takes one of cp437|utf-8|ascii; try 'igmsetup --help'\n"},
      {{"--drives"},
       "igmsetup: option '--drives' needs a map, e.g. --drives=C=/srv/bbs/c or --drives=@dosbox.conf; try 'igmsetup "
       "--help'\n"},
      {{"--wait=86401"}, "igmsetup: option '--wait' takes a number of seconds, at most 86400; try 'igmsetup --help'\n"},
      {{"--wait="}, "igmsetup: option '--wait' takes a number of seconds, at most 86400; try 'igmsetup --help'\n"},
      {{"--backups=100"}, "igmsetup: option '--backups' takes a number of backups, 0 to 99; try 'igmsetup --help'\n"},
      {{"--game-user="}, "igmsetup: option '--game-user' needs a user's name; try 'igmsetup --help'\n"},
      {{"--dry-run"}, "igmsetup: --dry-run is for install, uninstall and set; try 'igmsetup --help'\n"},
      {{"--force"}, "igmsetup: --force is for restore; try 'igmsetup --help'\n"},
      // Flags after the command count as before it, and before its arguments.
      {{"show", "x", "-n"}, "igmsetup: --dry-run is for install, uninstall and set; try 'igmsetup --help'\n"},
      {{"install", "now", "--force"}, "igmsetup: --force is for restore; try 'igmsetup --help'\n"},
      {{"restore", "TC.Cfg", "1", "2"}, "igmsetup: restore takes FILE [N]; try 'igmsetup --help'\n"},
      {{"restore"}, "igmsetup: restore needs FILE [N]; try 'igmsetup --help'\n"},
  };
  for (const auto& c : cases) {
    const CommandLine line = ParseCommandLine(c.arguments);
    EXPECT_EQ(line.Action, CommandAction::PrintAndEnd) << c.err;
    EXPECT_EQ(line.Err, c.err);
    EXPECT_EQ(LineCount(line.Err), 1);
    EXPECT_EQ(line.Out, "");
    EXPECT_EQ(line.ExitCode, UsageExitCode);
  }
}

TEST(CommandLine, CommandsTakeEveryArgumentAfterThem) {
  const struct {
    std::vector<std::string> arguments;
    CommandId command;
    std::vector<std::string> commandArguments;
  } cases[] = {
      {{"install"}, CommandId::Install, {}},
      {{"uninstall"}, CommandId::Uninstall, {}},
      {{"check"}, CommandId::Check, {}},
      {{"show"}, CommandId::Show, {}},
      {{"show", "horse-cost", "--new-list"}, CommandId::Show, {"horse-cost", "--new-list"}},
      {{"install", "--new-list"}, CommandId::Install, {"--new-list"}},
      {{"check", "--new-list"}, CommandId::Check, {"--new-list"}},
      {{"set", "a=1", "b="}, CommandId::Set, {"a=1", "b="}},
      {{"--", "install"}, CommandId::Install, {}},
  };
  for (const auto& c : cases) {
    const CommandLine line = ParseCommandLine(c.arguments);
    EXPECT_EQ(line.Action, CommandAction::RunCommand) << c.arguments[0];
    EXPECT_EQ(line.Command, c.command) << c.arguments[0];
    EXPECT_EQ(line.Arguments, c.commandArguments) << c.arguments[0];
  }
  // Options before the command still decide first.
  EXPECT_EQ(ParseCommandLine({"--version", "install"}).Action, CommandAction::PrintAndEnd);
}

}  // namespace
