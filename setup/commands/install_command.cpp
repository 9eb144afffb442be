#include "commands/commands.h"
#include "lord/module_list.h"

int RunInstallCommand(PlainLines&) {
  return InstallCommand() == ListOutcome::ProgramNotFound ? MissingFileExitCode : 0;
}
