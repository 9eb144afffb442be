#pragma once
// igmsetup's arguments, decided before anything touches the terminal: the
// options and their help lines are one table, so a new option is one entry
// there and one field of CommandLine.
#include <optional>
#include <string>
#include <vector>

#include "console/bbs/output_choice.h"

// Exit code of a usage error, as sysexits names it (EX_USAGE).
constexpr int UsageExitCode = 64;

enum class CommandAction {
  RunScreen,    // start the full-screen program
  PrintAndEnd,  // write Out and Err, end with ExitCode
};

struct CommandLine {
  CommandAction Action = CommandAction::RunScreen;
  std::string Out;
  std::string Err;
  int ExitCode = 0;
  std::optional<TerminalOutput> Terminal;  // --terminal=
  std::optional<Charset> Chars;            // --charset=
};

// arguments are the program's arguments without its own name.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);
