#include "config/module_config.h"

#include "config/config_lines.h"
#include "dos/dos_error.h"
#include "dos/text_reader.h"
#include "frame/file_exists.h"
#include "frame/text_helpers.h"

ModuleConfigRecord ModuleConfig;

namespace {

using Field = ModuleConfigField;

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

// Lines 3 to 22, read as one group that a longer file repeats.
constexpr std::span<const Field> ValueFields = std::span(Lines).subspan(2);

}  // namespace

std::span<const ModuleConfigField> ModuleConfigLines() { return Lines; }

void LoadModuleConfig(const DosFileName& fileName) {
  if (!FileExists(fileName)) return;
  TextReader reader;
  InOutCheck(OpenTextForReading(reader, fileName), "LoadModuleConfig");
  InOutCheck(ReadTextLine(reader, ModuleConfig.RedDragonDir), "LoadModuleConfig");
  InOutCheck(ReadTextLine(reader, ModuleConfig.ModuleDir), "LoadModuleConfig");
  while (!TextEof(reader))
    for (Field field : ValueFields) InOutCheck(ReadTextLine(reader, ModuleConfig.*field), "LoadModuleConfig");
  InOutCheck(CloseText(reader), "LoadModuleConfig");
}

void SaveModuleConfig(const std::string& fileName) {
  ModuleConfig.RedDragonDir = UpCaseString(ModuleConfig.RedDragonDir);
  ModuleConfig.ModuleDir = UpCaseString(ModuleConfig.ModuleDir);
  std::vector<const std::string*> fields;
  for (Field field : Lines) fields.push_back(&(ModuleConfig.*field));
  InOutCheck(SaveConfigLines(fileName, fields), "SaveModuleConfig");
}
