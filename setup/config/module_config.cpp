#include "config/module_config.h"

#include "config/config_lines.h"
#include "dos/text_file.h"
#include "frame/file_exists.h"
#include "frame/text_helpers.h"

ModuleConfigRecord ModuleConfig;

namespace {

using Field = std::string ModuleConfigRecord::*;

// Lines 3 to 22, read as one group that a longer file repeats.
constexpr Field ValueFields[] = {
    &ModuleConfigRecord::HorseCost,          &ModuleConfigRecord::HorseRefund,
    &ModuleConfigRecord::FairyCost,          &ModuleConfigRecord::FairyRefund,
    &ModuleConfigRecord::RenameWeaponCost,   &ModuleConfigRecord::RenameArmourCost,
    &ModuleConfigRecord::ChangeAliasCost,    &ModuleConfigRecord::ChildCost,
    &ModuleConfigRecord::ChildRefund,        &ModuleConfigRecord::TrainingHitPoints,
    &ModuleConfigRecord::TrainingCharm,      &ModuleConfigRecord::TrainingDefense,
    &ModuleConfigRecord::TrainingStrength,   &ModuleConfigRecord::GenieCharm,
    &ModuleConfigRecord::GenieDefense,       &ModuleConfigRecord::GenieStrength,
    &ModuleConfigRecord::InnCost,            &ModuleConfigRecord::CavernFightsPerDay,
    &ModuleConfigRecord::RemoveFairyShop,    &ModuleConfigRecord::MaxRandomEvents,
};

}  // namespace

void LoadModuleConfig(const std::string& fileName) {
  if (!FileExists(fileName)) return;
  TextReader reader;
  reader.Location = "LoadModuleConfig";
  OpenTextForReading(reader, fileName);
  ModuleConfig.RedDragonDir = ReadTextLine(reader);
  ModuleConfig.ModuleDir = ReadTextLine(reader);
  while (!TextEof(reader))
    for (Field field : ValueFields) ModuleConfig.*field = ReadTextLine(reader);
  CloseText(reader);
}

void SaveModuleConfig(const std::string& fileName) {
  ModuleConfig.RedDragonDir = UpCaseString(ModuleConfig.RedDragonDir);
  ModuleConfig.ModuleDir = UpCaseString(ModuleConfig.ModuleDir);
  std::vector<const std::string*> fields = {&ModuleConfig.RedDragonDir, &ModuleConfig.ModuleDir};
  for (Field field : ValueFields) fields.push_back(&(ModuleConfig.*field));
  SaveConfigLines(fileName, fields, "SaveModuleConfig");
}
