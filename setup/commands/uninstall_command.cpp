#include "commands/commands.h"
#include "lord/module_list.h"

int RunUninstallCommand(PlainLines&) {
  return UninstallCommand() == ListOutcome::ListNotFound ? MissingFileExitCode : 0;
}
