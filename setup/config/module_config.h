#pragma once
// TC.Cfg: the module's prices, refunds, rewards and daily limits and its two
// directories, one field per line in this order.
#include <span>
#include <string>

#include "dos/dos_path.h"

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

// fileName: the program's own directory and "TC.Cfg" at start-up.
void LoadModuleConfig(const DosFileName& fileName);
void SaveModuleConfig(const std::string& fileName);
