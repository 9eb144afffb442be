#pragma once
// A command for scripts, run to its end without the screen: the console is
// bound to a display that shows nothing, and what the command writes comes
// back as the text of its two output streams.
#include <string>
#include <vector>

#include "commands/command_line.h"
#include "dos/numbered_backups.h"

struct CommandResult {
  std::string Out, Err;
  int ExitCode = 0;
};

// The command line's options that a command heeds.
struct CommandOptions {
  bool DryRun = false;
  bool Force = false;
  int BackupsKept = DefaultBackupsKept;
  std::string GameUser = {};  // empty: the owner of Lord's directory
};

// executablePath is the running program's own file, as for the screen.
// screen is the terminal output the screen would use here, for check.
CommandResult RunCommand(CommandId command, const std::vector<std::string>& arguments,
                         const std::string& executablePath, const OutputChoice* screen = nullptr,
                         const CommandOptions& options = {});
