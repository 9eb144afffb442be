#pragma once
// The settings that igmsetup show and set name: every item of the two
// configuration screens, under the name in the screen's own table, in the
// order of the files' lines.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/plain_output.h"
#include "config/misc_options_screen.h"
#include "dos/directory_lock.h"

struct Setting {
  const char* Name;
  const char* FileName;  // TC.Cfg or tcbank.cfg
  ItemKind Kind;
  int Width;           // the screen's input limit; 0 for YES/NO
  std::string* Field;  // in ModuleConfig or BankConfig
  bool InBankConfig;
};

// TC.Cfg's 22 lines, then tcbank.cfg's six.
const std::vector<Setting>& AllSettings();
const Setting* FindSetting(std::string_view name);

// What the setting takes, as the help and a refusal say it.
std::string AcceptedValues(const Setting& setting);
// The value as the screen would store it; nothing when the screen would
// turn it into 0 or cut it short.
std::optional<std::string> StoredValue(const Setting& setting, std::string_view value);

// Both files are written in the current directory: its lock, held from the
// read to the last rename.
void LockSettingsFiles(DirectoryLock& lock);

// Both files read as start-up reads them (TC.Cfg from the program's
// directory, tcbank.cfg from the current one), except that a missing
// tcbank.cfg is not created.
void LoadSettings();

// show and set need the TC.Cfg that start-up reads: without it, its
// message and true (a script's copy of the settings would be empty).
bool RefusedWithoutConfig(PlainLines& output);

// The files saved where and as the screens save them. Both files are
// replaced together, both or neither; onlyModuleConfigSaved tells, after a
// failure, that TC.Cfg could not be put back as it was.
void SaveSettings(bool moduleConfig, bool bankConfig, bool& onlyModuleConfigSaved);

// The help's list of settings, one line each.
std::string SettingsHelp();
