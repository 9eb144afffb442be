#include "config/bank_config.h"

#include "config/config_lines.h"
#include "dos/create_file.h"
#include "dos/dos_error.h"
#include "dos/text_reader.h"
#include "frame/file_exists.h"

BankConfigRecord BankConfig;

namespace {

std::vector<std::string*> BankFields() {
  std::vector<std::string*> fields;
  for (const BankItem& item : BankItems()) fields.push_back(&(BankConfig.*(item.Value)));
  return fields;
}

}  // namespace

void LoadBankConfig() {
  if (!FileExists(BankFileName)) {
    InOutCheck(CreateFileIfMissing(BankFileName), "LoadBankConfig");
    return;
  }
  TextReader reader;
  InOutCheck(OpenTextForReading(reader, BankFileName), "LoadBankConfig");
  for (std::string* field : BankFields()) InOutCheck(ReadTextLine(reader, *field), "LoadBankConfig");
  InOutCheck(CloseText(reader), "LoadBankConfig");
}

void SaveBankConfig() {
  const std::vector<std::string*> fields = BankFields();
  InOutCheck(SaveConfigLines(BankFileName, {fields.begin(), fields.end()}), "SaveBankConfig");
}
