#include "config/module_config.h"

#include "config/config_lines.h"
#include "config/module_names.h"
#include "dos/directory_lock.h"
#include "dos/dos_error.h"
#include "dos/text_reader.h"
#include "frame/file_exists.h"
#include "frame/text_helpers.h"

ModuleConfigRecord ModuleConfig;
ModuleConfigFileState ModuleConfigFile;

namespace {

using Field = ModuleConfigField;

constexpr const char* SaveLocation = "SaveModuleConfig";

constexpr Field Lines[] = {
    &ModuleConfigRecord::RedDragonDir,     &ModuleConfigRecord::ModuleDir,
    &ModuleConfigRecord::HorseCost,        &ModuleConfigRecord::HorseRefund,
    &ModuleConfigRecord::FairyCost,        &ModuleConfigRecord::FairyRefund,
    &ModuleConfigRecord::RenameWeaponCost, &ModuleConfigRecord::RenameArmourCost,
    &ModuleConfigRecord::ChangeAliasCost,  &ModuleConfigRecord::ChildCost,
    &ModuleConfigRecord::ChildRefund,      &ModuleConfigRecord::TrainingHitPoints,
    &ModuleConfigRecord::TrainingCharm,    &ModuleConfigRecord::TrainingDefense,
    &ModuleConfigRecord::TrainingStrength, &ModuleConfigRecord::GenieCharm,
    &ModuleConfigRecord::GenieDefense,     &ModuleConfigRecord::GenieStrength,
    &ModuleConfigRecord::InnCost,          &ModuleConfigRecord::CavernFightsPerDay,
    &ModuleConfigRecord::RemoveFairyShop,  &ModuleConfigRecord::MaxRandomEvents,
};

std::vector<std::string*> FieldsOf(ModuleConfigRecord& record) {
  std::vector<std::string*> fields;
  for (Field field : Lines) fields.push_back(&(record.*field));
  return fields;
}

// Fills record from the file as start-up reads it; false, with the record
// as it was, when there is no file. A failure stops at location. Each line
// is the field of its position: lines after the 22nd are not read (one
// stray line must not shift or empty the values, which the next save would
// write), and a shorter file gives what it has.
bool ReadModuleConfig(const DosFileName& fileName, ModuleConfigRecord& record, std::string_view location) {
  if (!FileExists(fileName, location)) return false;
  TextReader reader;
  InOutCheck(OpenTextForReading(reader, fileName), location);
  for (Field field : Lines) InOutCheck(ReadTextLine(reader, record.*field), location);
  InOutCheck(CloseText(reader), location);
  return true;
}

}  // namespace

std::span<const ModuleConfigField> ModuleConfigLines() { return Lines; }

std::string UpCaseDirectory(const std::string& dir) { return dir.starts_with('/') ? dir : UpCaseString(dir); }

void LoadModuleConfig(const DosFileName& fileName) {
  ReadModuleConfig(fileName, ModuleConfig, "LoadModuleConfig");
  ModuleConfigFile.Source = fileName;
  NoteConfigRead(ModuleConfigFile.State, FieldsOf(ModuleConfig));
}

int PrepareModuleConfigSave(const std::string& fileName, FileReplacement& copy) {
  ModuleConfigRecord now;
  if (ReadModuleConfig(ModuleConfigFile.Source, now, SaveLocation))
    TakeOthersChanges(FieldsOf(ModuleConfig), ModuleConfigFile.State, ValuesOf(FieldsOf(now)));
  ModuleConfig.RedDragonDir = UpCaseDirectory(ModuleConfig.RedDragonDir);
  ModuleConfig.ModuleDir = UpCaseDirectory(ModuleConfig.ModuleDir);
  return WriteConfigCopy(copy, fileName, ConfigBackupStem, FieldsOf(ModuleConfig));
}

void NoteModuleConfigSaved(const std::string& fileName) {
  ModuleConfigFile.Source = fileName;
  NoteConfigSaved(ModuleConfigFile.State, FieldsOf(ModuleConfig));
}

void SaveModuleConfig(const std::string& fileName) {
  DirectoryLock lock;
  InOutCheck(LockForReplacement(lock, fileName), SaveLocation);
  FileReplacement copy;
  InOutCheck(PrepareModuleConfigSave(fileName, copy), SaveLocation);
  InOutCheck(PutReplacementInPlace(copy), SaveLocation);
  NoteModuleConfigSaved(fileName);
}
