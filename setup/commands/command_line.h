#pragma once
// igmsetup's arguments, decided before anything touches the terminal: the
// options and the commands, with their help lines, are tables, so a new
// option is one entry there and one field of CommandLine.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/output_choice.h"

// Exit code of a usage error, as sysexits names it (EX_USAGE).
constexpr int UsageExitCode = 64;

enum class CommandAction {
  RunScreen,    // start the full-screen program
  PrintAndEnd,  // write Out and Err, end with ExitCode
  RunCommand,   // run Command on Arguments, without the screen
};

enum class CommandId { Install, Uninstall, Show, Set, Check, Backups, Restore };

struct CommandLine {
  CommandAction Action = CommandAction::RunScreen;
  std::string Out;
  std::string Err;
  int ExitCode = 0;
  CommandId Command = CommandId::Check;
  std::vector<std::string> Arguments;      // the command's own
  std::optional<TerminalOutput> Terminal;  // --terminal=
  std::optional<Charset> Chars;            // --charset=
  std::optional<std::string> Directory;    // -C, --directory=
  std::optional<std::string> Drives;       // --drives=
  std::optional<int> WaitSeconds;          // --wait=
  bool Cursor = false;                     // --cursor
  std::optional<std::string> GameUser;     // --game-user=
  std::optional<int> BackupsKept;          // --backups=
  bool DryRun = false;                     // --dry-run: install, uninstall and set
  bool Force = false;                      // --force: restore
};

// arguments are the program's arguments without its own name; settingsHelp
// is the help's list of settings, which the commands supply.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments, std::string_view settingsHelp = {});

// The command's name as typed.
std::string_view CommandName(CommandId command);

// The usage error's one line: "igmsetup: what; try 'igmsetup --help'".
std::string UsageErrorLine(const std::string& what);
