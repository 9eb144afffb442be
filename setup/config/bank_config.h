#pragma once
// tcbank.cfg: six capacity limits of the bank, the fairy shop and the stables.
#include <span>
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
constexpr const char* BankFileName = "tcbank.cfg";
void LoadBankConfig();
void SaveBankConfig();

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
