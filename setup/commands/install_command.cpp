#include "commands/commands.h"
#include "commands/installed_elsewhere.h"
#include "commands/settings.h"
#include "config/module_config.h"
#include "dos/dos_error.h"
#include "frame/file_exists.h"
#include "frame/text_helpers.h"
#include "lord/entry_rule.h"
#include "lord/game_rights.h"
#include "lord/module_list.h"

namespace {

constexpr const char* Location = "InstallModule";

// The screen's install makes a list wherever red-dragon-dir points, even
// in the module's own directory, where Lord never looks, and writes
// entries the host game cannot start. A script is stopped before any file
// work by the rules that check applies too; their warnings are said.
int RefusedByEntryRule(PlainLines& output, bool newList, ListScan& scanned) {
  std::vector<EntryFinding> findings =
      EntryFindings({.LordsDirectory = true, .NewList = newList, .StopAt = Location, .Scanned = &scanned});
  for (EntryFinding& finding : GameRightsFindings(GameChange::Install)) findings.push_back(std::move(finding));
  return RefuseByFindings(findings, output);
}

// The screen takes the module's name under another module directory for
// an entry of its own; a script is told which entry it is, as uninstall
// tells it.
bool RefusedAsInstalledElsewhere(PlainLines& output, const ListScan& list) {
  const std::optional<ElsewhereEntry> entry = ElsewhereIn(list.Entries);
  if (!entry) return false;
  output.ErrorLine("igmsetup: " + InstalledElsewhereText(*entry) + ": nothing changed");
  output.ErrorLine(entry->ThisProgram ? "igmsetup: " + ThisProgramFix() + ", then install"
                                      : "igmsetup: uninstall it with module-dir set to the directory it was installed "
                                        "from, or set module-dir to that directory");
  return true;
}

}  // namespace

int RefuseByFindings(const std::vector<EntryFinding>& findings, PlainLines& output) {
  int exitCode = 0;
  for (const EntryFinding& finding : findings) {
    output.ErrorLine(std::string("igmsetup: ") + (Refuses(finding) ? "" : "warning: ") + finding.Text);
    if (exitCode != 0 || !Refuses(finding)) continue;
    exitCode = finding.Fault == EntryFault::Value    ? BadValueExitCode
               : finding.Fault == EntryFault::Rights ? GameRightsExitCode
                                                     : MissingFileExitCode;
  }
  if (exitCode != 0) output.ErrorLine("igmsetup: nothing changed");
  return exitCode;
}

int RunInstallCommand(const std::vector<std::string>& arguments, PlainLines& output) {
  LoadSettings();
  // The command line lets only --new-list through.
  const bool newList = !arguments.empty();
  // One read of the list serves the rules, the checks and, while the list
  // stays as it is, install's search for the entry.
  ListScan scanned;
  scanned.Error = FileNotFound;
  if (const int refused = RefusedByEntryRule(output, newList, scanned)) return refused;
  const ListScan list = scanned.Error == 0 ? std::move(scanned) : ScanListForInstall(Location);
  if (RefusedAsInstalledElsewhere(output, list)) return InstalledElsewhereExitCode;
  const bool mended = list.LinuxLineEnds;
  const bool news = FileExists(WithBackslash(ModuleConfig.RedDragonDir) + NewsName, Location);
  const ListOutcome outcome = InstallCommand(&list);
  if (mended && (outcome == ListOutcome::Installed || outcome == ListOutcome::AlreadyInstalled))
    output.Line("3RDPARTY.DAT had Linux line ends, which Lord reads as one line: written back with DOS line ends");
  if (outcome == ListOutcome::Installed && !news)
    output.Line("Lognow.txt not found in Lord's directory: no news written (install never creates it)");
  return ListExitCode(outcome);
}
