#pragma once
// tcbank.cfg: six capacity limits of the bank, the fairy shop and the stables.
#include <span>
#include <string>

#include "config/config_lines.h"
#include "dos/file_replacement.h"

struct BankConfigRecord {
  std::string MaxBankMoney;
  std::string MaxBankGems;
  std::string MaxBankForestFights;
  std::string MaxBankPlayerFights;
  std::string MaxShopFairies;
  std::string MaxStableHorses;
};

extern BankConfigRecord BankConfig;

// The file, always "tcbank.cfg" in the current directory.
constexpr const char* BankFileName = "tcbank.cfg";
// Its numbered backups' 8.3 stem (numbered_backups.h).
constexpr const char* BankBackupStem = "TCBANK";
void LoadBankConfig();
// Replaces the file under its directory's lock, keeping what others have
// changed there (config_lines.h); a failure is the run-time error.
void SaveBankConfig();
// The record as the run last read or wrote the file.
extern ConfigFileState BankConfigFile;

// The save in its steps, as for TC.Cfg (module_config.h).
int PrepareBankConfigSave(FileReplacement& copy);
void NoteBankConfigSaved();

// Its screen (bank_config_screen.cpp).
void BankConfigScreen();
void DrawBankConfig();

// One item of the screen, A to F in line order. Name is the setting's
// name for igmsetup show and set; every item is a number.
struct BankItem {
  const char* Label;
  const char* Name;
  std::string BankConfigRecord::*Value;
  int InputWidth;
};
std::span<const BankItem> BankItems();
