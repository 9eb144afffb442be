#pragma once
// tcbank.cfg: six capacity limits of the bank, the fairy shop and the stables.
#include <string>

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
void LoadBankConfig();
void SaveBankConfig();

// Its screen (bank_config_screen.cpp).
void BankConfigScreen();
void DrawBankConfig();
