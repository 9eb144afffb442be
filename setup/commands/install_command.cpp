#include "commands/commands.h"
#include "commands/settings.h"
#include "lord/module_list.h"

int RunInstallCommand() {
  LoadSettings();
  return ListExitCode(InstallCommand());
}
