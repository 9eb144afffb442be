#include "commands/settings.h"

#include <stdexcept>

#include "config/bank_config.h"
#include "config/module_config.h"
#include "config/module_names.h"
#include "console/console.h"
#include "dos/dos_error.h"
#include "dos/file_replacement.h"
#include "dos/paired_replacement.h"
#include "frame/file_exists.h"
#include "frame/number_text.h"
#include "frame/program_dir.h"
#include "frame/text_helpers.h"

namespace {

const MiscOptionItem& ItemOf(ModuleConfigField field) {
  for (const MiscOptionItem& item : MiscOptionItems())
    if (item.Value == field) return item;
  throw std::logic_error("a line of TC.Cfg without an item on its screen");
}

// Text that the screens' input takes: characters 32 to 255 except 127.
bool Typable(std::string_view text) { return FindControlChar(text) == std::string_view::npos; }

bool WholeNumber(std::string_view text) {
  if (text.starts_with('-')) text.remove_prefix(1);
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

std::string Nines(int digits) { return std::string(static_cast<size_t>(digits), '9'); }

std::vector<Setting> SettingsTable() {
  std::vector<Setting> settings;
  for (ModuleConfigField field : ModuleConfigLines()) {
    const MiscOptionItem& item = ItemOf(field);
    settings.push_back({item.Name, ConfigFileName, item.Kind, item.Width, &(ModuleConfig.*field), false});
  }
  for (const BankItem& item : BankItems())
    settings.push_back({item.Name, BankFileName, ItemKind::Number, item.InputWidth, &(BankConfig.*(item.Value)), true});
  return settings;
}

}  // namespace

const std::vector<Setting>& AllSettings() {
  static const std::vector<Setting> settings = SettingsTable();
  return settings;
}

const Setting* FindSetting(std::string_view name) {
  for (const Setting& setting : AllSettings())
    if (name == setting.Name) return &setting;
  return nullptr;
}

std::string AcceptedValues(const Setting& setting) {
  switch (setting.Kind) {
    case ItemKind::Directory:
      return "a directory of at most " + std::to_string(setting.Width) + " characters";
    case ItemKind::YesNo:
      return "YES or NO (Y or N, in either case)";
    case ItemKind::Number:
      break;
  }
  // A minus sign takes one of the field's places.
  return "a whole number from -" + (setting.Width > 1 ? Nines(setting.Width - 1) : "0") + " to " + Nines(setting.Width);
}

std::optional<std::string> StoredValue(const Setting& setting, std::string_view value) {
  switch (setting.Kind) {
    case ItemKind::Directory:
      if (!Typable(value) || value.size() > static_cast<size_t>(setting.Width)) return std::nullopt;
      return AsEditedDirectory(std::string(value));
    case ItemKind::YesNo: {
      const std::string answer = UpCaseString(value);
      if (answer == "YES" || answer == "Y") return "YES";
      if (answer == "NO" || answer == "N") return "NO";
      return std::nullopt;
    }
    case ItemKind::Number:
      break;
  }
  if (!WholeNumber(value) || value.size() > static_cast<size_t>(setting.Width)) return std::nullopt;
  return std::string(value);
}

void LockSettingsFiles(DirectoryLock& lock) { InOutCheck(LockForReplacement(lock, ConfigFileName), "SetCommand"); }

void LoadSettings() {
  LoadModuleConfig({ProgramDir(), ConfigFileName});
  if (FileExists(BankFileName, "LoadBankConfig")) LoadBankConfig();
}

bool RefusedWithoutConfig(PlainLines& output) {
  if (FileExists({ProgramDir(), ConfigFileName}, "LoadModuleConfig")) return false;
  output.ErrorLine(std::string("igmsetup: ") + ConfigFileName + " not found in " + ProgramDir() + ": put the kit's " +
                   ConfigFileName + " there first");
  return true;
}

void SaveSettings(bool moduleConfig, bool bankConfig, bool& onlyModuleConfigSaved) {
  onlyModuleConfigSaved = false;
  if (!moduleConfig || !bankConfig) {
    if (moduleConfig) SaveModuleConfig(ConfigFileName);
    if (bankConfig) SaveBankConfig();
    return;
  }
  DirectoryLock bankLock;  // the same as the caller's, unless tcbank.cfg leads elsewhere
  InOutCheck(LockForReplacement(bankLock, BankFileName), "SaveBankConfig");
  FileReplacement module, bank;
  InOutCheck(PrepareModuleConfigSave(ConfigFileName, module), "SaveModuleConfig");
  InOutCheck(PrepareBankConfigSave(bank), "SaveBankConfig");
  // An end signal from here on waits until both files are in place.
  CheckBreak();
  const PairOutcome outcome = PutBothInPlace(module, bank, ModuleConfigLines().size());
  onlyModuleConfigSaved = outcome.FirstChanged;
  InOutCheck(outcome.Error, outcome.SecondFailed ? "SaveBankConfig" : "SaveModuleConfig");
  NoteModuleConfigSaved(ConfigFileName);
  NoteBankConfigSaved();
}

std::string SettingsHelp() {
  std::string text;
  const char* file = "";
  for (const Setting& setting : AllSettings()) {
    if (std::string_view(file) != setting.FileName) {
      file = setting.FileName;
      text += std::string(text.empty() ? "" : "\n") + "Settings of show and set in " + file + ", line by line:\n";
    }
    std::string name = "  " + std::string(setting.Name);
    name.resize(25, ' ');
    text += name + AcceptedValues(setting) + "\n";
  }
  return text;
}
