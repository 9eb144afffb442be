#pragma once
// TC.Cfg: the module's prices, refunds, rewards and daily limits and its two
// directories, one field per line in this order.
#include <span>
#include <string>

#include "config/config_lines.h"
#include "dos/dos_path.h"
#include "dos/file_replacement.h"

struct ModuleConfigRecord {
  std::string RedDragonDir;
  std::string ModuleDir;
  std::string HorseCost;
  std::string HorseRefund;
  std::string FairyCost;
  std::string FairyRefund;
  std::string RenameWeaponCost;
  std::string RenameArmourCost;
  std::string ChangeAliasCost;
  std::string ChildCost;
  std::string ChildRefund;
  std::string TrainingHitPoints;
  std::string TrainingCharm;
  std::string TrainingDefense;
  std::string TrainingStrength;
  std::string GenieCharm;
  std::string GenieDefense;
  std::string GenieStrength;
  std::string InnCost;
  std::string CavernFightsPerDay;
  std::string RemoveFairyShop;
  std::string MaxRandomEvents;
};

extern ModuleConfigRecord ModuleConfig;

// The 22 fields in line order.
using ModuleConfigField = std::string ModuleConfigRecord::*;
std::span<const ModuleConfigField> ModuleConfigLines();

// The record as the run last read it from its file or wrote it, and that
// file: a save reads it again and keeps what others have changed there
// (config_lines.h).
struct ModuleConfigFileState {
  ConfigFileState State;
  DosFileName Source = "";
};
extern ModuleConfigFileState ModuleConfigFile;

// A directory as the saves store it: a DOS path in upper case; a Linux
// path, whose case is part of its name, as it is.
std::string UpCaseDirectory(const std::string& dir);

// fileName: the program's own directory and "TC.Cfg" at start-up.
void LoadModuleConfig(const DosFileName& fileName);
// Replaces the file under its directory's lock; a failure is the
// run-time error.
void SaveModuleConfig(const std::string& fileName);

// The save in its steps, for a caller that puts two files in place
// together and holds the directory's lock: the finished copy (0 or the
// DOS error; a failing read of the file stops the program), then, once
// the copy is in place, the record noted as saved.
int PrepareModuleConfigSave(const std::string& fileName, FileReplacement& copy);
void NoteModuleConfigSaved(const std::string& fileName);
