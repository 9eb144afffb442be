#pragma once
// The commands for scripts, one file each. Each writes its lines to output
// (install and uninstall through the console, as the screen does)
// and returns its exit code; a run-time error or a fatal error ends it as
// it ends the program.
#include <string>
#include <vector>

#include "commands/command_line.h"
#include "commands/plain_output.h"
#include "console/output_choice.h"
#include "lord/entry_rule.h"
#include "lord/module_list.h"

// Exit code of install refused for a setting's value that makes an entry
// the host game cannot start, and of a directory setting that holds a
// control character (EX_DATAERR).
constexpr int BadValueExitCode = 65;
// Exit code of install without the module's program or Lord's directory,
// of uninstall without Lord's list, and of show and set without TC.Cfg
// (EX_NOINPUT of sysexits).
constexpr int MissingFileExitCode = 66;
// Exit code of install, uninstall, set and restore refused because the user the
// host game runs as could not use a file after the change (EX_NOPERM).
constexpr int GameRightsExitCode = 77;
// Exit code of install and uninstall that find the module only under
// another module directory.
constexpr int InstalledElsewhereExitCode = 1;
// Exit code of check when a finding is an ERROR.
constexpr int CheckFailedExitCode = 1;

// The exit code of install and uninstall for the way the routine ended.
constexpr int ListExitCode(ListOutcome outcome) {
  switch (outcome) {
    case ListOutcome::ProgramNotFound:
    case ListOutcome::ListNotFound:
      return MissingFileExitCode;
    case ListOutcome::PathRefused:
      return BadValueExitCode;
    default:
      return 0;
  }
}

// Each finding on standard error ("igmsetup: TEXT", a warning's as
// "igmsetup: warning: TEXT"), then, where one refuses, "igmsetup: nothing
// changed"; the exit code of the first that refuses, or 0.
int RefuseByFindings(const std::vector<EntryFinding>& findings, PlainLines& output);

int RunInstallCommand(const std::vector<std::string>& arguments, PlainLines& output);
int RunUninstallCommand(PlainLines& output);
int RunShowCommand(const std::vector<std::string>& names, PlainLines& output);
int RunSetCommand(const std::vector<std::string>& pairs, PlainLines& output);
// newList: the install to come is install --new-list.
int RunCheckCommand(PlainLines& output, bool newList = false, const OutputChoice* screen = nullptr);
int RunBackupsCommand(PlainLines& output);
// force: also when the list would lose lines that are not the module's.
int RunRestoreCommand(const std::vector<std::string>& arguments, bool force, PlainLines& output);
