#include "config/bank_config.h"

#include "config/config_lines.h"
#include "dos/text_file.h"
#include "frame/file_exists.h"

BankConfigRecord BankConfig;

namespace {

constexpr const char* BankFileName = "tcbank.cfg";

std::vector<std::string*> BankFields() {
  return {&BankConfig.MaxBankMoney,        &BankConfig.MaxBankGems,    &BankConfig.MaxBankForestFights,
          &BankConfig.MaxBankPlayerFights, &BankConfig.MaxShopFairies, &BankConfig.MaxStableHorses};
}

}  // namespace

void LoadBankConfig() {
  if (!FileExists(BankFileName)) {
    CreateFileIfMissing(BankFileName, "LoadBankConfig");
    return;
  }
  TextReader reader;
  reader.Location = "LoadBankConfig";
  OpenTextForReading(reader, BankFileName);
  for (std::string* field : BankFields()) *field = ReadTextLine(reader);
  CloseText(reader);
}

void SaveBankConfig() {
  const std::vector<std::string*> fields = BankFields();
  SaveConfigLines(BankFileName, {fields.begin(), fields.end()}, "SaveBankConfig");
}
