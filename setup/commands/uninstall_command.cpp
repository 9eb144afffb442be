#include "commands/commands.h"
#include "commands/settings.h"
#include "lord/module_list.h"

int RunUninstallCommand() {
  LoadSettings();
  return ListExitCode(UninstallCommand());
}
