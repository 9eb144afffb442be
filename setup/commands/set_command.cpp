#include <algorithm>

#include "commands/command_line.h"
#include "commands/commands.h"
#include "commands/settings.h"
#include "config/module_config.h"
#include "console/program_end.h"
#include "lord/entry_rule.h"
#include "lord/game_rights.h"

namespace {

struct Change {
  const Setting* Target;
  std::string Value;
};

std::string ValueRefused(const Setting& setting, const std::string& name, const std::string& typed) {
  const size_t control = FindControlChar(typed);
  return "igmsetup: " + name + " refused '" + typed + "': " +
         (control != std::string::npos ? "it holds the control character " + VisibleText(typed.substr(control, 1))
                                       : "it takes " + AcceptedValues(setting));
}

// Every pair checked before any file is touched; a refusal for each bad one.
std::vector<Change> CheckedChanges(const std::vector<std::string>& pairs, PlainLines& output) {
  std::vector<Change> changes;
  for (const std::string& pair : pairs) {
    const size_t equals = pair.find('=');
    if (equals == std::string::npos) {
      output.Err += UsageErrorLine("'" + pair + "' is not NAME=VALUE");
      continue;
    }
    const std::string name = pair.substr(0, equals);
    const Setting* setting = FindSetting(name);
    if (!setting) {
      output.Err += UsageErrorLine("unknown setting '" + name + "'");
      continue;
    }
    const std::optional<std::string> value = StoredValue(*setting, std::string_view(pair).substr(equals + 1));
    if (!value) {
      output.ErrorLine(ValueRefused(*setting, name, pair.substr(equals + 1)));
      continue;
    }
    changes.push_back({setting, *value});
  }
  return changes;
}

// What a directory set now means for install: the finding that check and
// install give, said as a warning; the value is set all the same.
void WarnOfEntry(const std::vector<Change>& changes, PlainLines& output) {
  auto changed = [&](const std::string& field) {
    return std::any_of(changes.begin(), changes.end(),
                       [&](const Change& change) { return change.Target->Field == &field; });
  };
  const bool lord = changed(ModuleConfig.RedDragonDir), module = changed(ModuleConfig.ModuleDir);
  if (!lord && !module) return;
  for (const EntryFinding& finding : EntryFindings({.LordsDirectory = true}))
    if (finding.Subject == EntrySubject::RedDragonDir ? lord : module)
      output.ErrorLine("igmsetup: warning: " + finding.Text);
}

// A save the game could not read afterwards is not made.
int RefusedForTheGame(bool moduleConfig, bool bankConfig, PlainLines& output) {
  std::vector<EntryFinding> findings;
  if (moduleConfig) findings = GameRightsFindings(GameChange::ModuleSettings);
  if (bankConfig)
    for (EntryFinding& finding : GameRightsFindings(GameChange::BankSettings))
      if (std::none_of(findings.begin(), findings.end(),
                       [&](const EntryFinding& had) { return had.Text == finding.Text; }))
        findings.push_back(std::move(finding));
  return RefuseByFindings(findings, output);
}

}  // namespace

int RunSetCommand(const std::vector<std::string>& pairs, PlainLines& output) {
  const std::vector<Change> changes = CheckedChanges(pairs, output);
  if (changes.size() != pairs.size()) {
    output.ErrorLine("igmsetup: nothing changed");
    return UsageExitCode;
  }
  // Both files are written here: from the read to the last rename another
  // run waits, so that its change and this one both survive.
  bool onlyModuleConfigSaved = false;
  try {
    if (RefusedWithoutConfig(output)) return MissingFileExitCode;
    DirectoryLock lock;
    LockSettingsFiles(lock);
    LoadSettings();
    bool moduleConfig = false, bankConfig = false;
    for (const Change& change : changes) (change.Target->InBankConfig ? bankConfig : moduleConfig) = true;
    if (const int refused = RefusedForTheGame(moduleConfig, bankConfig, output)) return refused;
    for (const Change& change : changes) *change.Target->Field = change.Value;
    SaveSettings(moduleConfig, bankConfig, onlyModuleConfigSaved);
  } catch (const ProgramEnd&) {
    // After the run-time error's report, or an end signal.
    output.ErrorLine(onlyModuleConfigSaved ? "igmsetup: only TC.Cfg was changed" : "igmsetup: nothing changed");
    throw;
  }
  WarnOfEntry(changes, output);
  // What is now stored, as show prints it.
  for (const Setting& setting : AllSettings())
    for (const Change& change : changes)
      if (change.Target->Field == setting.Field) {
        output.Line(std::string(setting.Name) + "=" + *setting.Field);
        break;
      }
  return 0;
}
