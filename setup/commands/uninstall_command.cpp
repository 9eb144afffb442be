#include "commands/commands.h"
#include "commands/installed_elsewhere.h"
#include "commands/settings.h"
#include "config/module_config.h"
#include "config/module_names.h"
#include "frame/file_exists.h"
#include "frame/text_helpers.h"
#include "lord/game_rights.h"
#include "lord/module_list.h"

namespace {

// The screen says "not yet installed" when the list names the module only
// under another module directory; a script is told, and nothing is removed.
bool RefusedAsInstalledElsewhere(PlainLines& output) {
  if (!FileExists(ConfigFileName, "UninstallCommand")) return false;
  const std::optional<ElsewhereEntry> entry = InstalledElsewhere();
  if (!entry) return false;
  output.ErrorLine("igmsetup: " + InstalledElsewhereText(*entry) + ": nothing removed");
  output.ErrorLine("igmsetup: set module-dir to the directory it was installed from, then uninstall");
  return true;
}

}  // namespace

int RunUninstallCommand(PlainLines& output) {
  LoadSettings();
  if (const int refused = RefuseByFindings(GameRightsFindings(GameChange::Uninstall), output)) return refused;
  const ListOutcome outcome = UninstallCommand();
  // The list is read a second time only when the removal found nothing, and
  // a refusal replaces what the removal said.
  if (outcome == ListOutcome::NotInstalled && RefusedAsInstalledElsewhere(output)) {
    output.Out.clear();
    return InstalledElsewhereExitCode;
  }
  return ListExitCode(outcome);
}
