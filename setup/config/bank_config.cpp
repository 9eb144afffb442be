#include "config/bank_config.h"

#include "dos/create_file.h"
#include "dos/directory_lock.h"
#include "dos/dos_error.h"
#include "dos/text_reader.h"
#include "frame/file_exists.h"

BankConfigRecord BankConfig;
ConfigFileState BankConfigFile;

namespace {

constexpr const char* LoadLocation = "LoadBankConfig";
constexpr const char* SaveLocation = "SaveBankConfig";

std::vector<std::string*> FieldsOf(BankConfigRecord& record) {
  std::vector<std::string*> fields;
  for (const BankItem& item : BankItems()) fields.push_back(&(record.*(item.Value)));
  return fields;
}

// Fills record from the file; false, with the record as it was, when there
// is no file. A failure stops at location.
bool ReadBankConfig(BankConfigRecord& record, std::string_view location) {
  if (!FileExists(BankFileName, location)) return false;
  TextReader reader;
  InOutCheck(OpenTextForReading(reader, BankFileName), location);
  for (std::string* field : FieldsOf(record)) InOutCheck(ReadTextLine(reader, *field), location);
  InOutCheck(CloseText(reader), location);
  return true;
}

}  // namespace

void LoadBankConfig() {
  if (!ReadBankConfig(BankConfig, LoadLocation)) InOutCheck(CreateFileIfMissing(BankFileName), LoadLocation);
  NoteConfigRead(BankConfigFile, FieldsOf(BankConfig));
}

int PrepareBankConfigSave(FileReplacement& copy) {
  BankConfigRecord now;
  if (ReadBankConfig(now, SaveLocation))
    TakeOthersChanges(FieldsOf(BankConfig), BankConfigFile, ValuesOf(FieldsOf(now)));
  return WriteConfigCopy(copy, BankFileName, BankBackupStem, FieldsOf(BankConfig));
}

void NoteBankConfigSaved() { NoteConfigSaved(BankConfigFile, FieldsOf(BankConfig)); }

void SaveBankConfig() {
  DirectoryLock lock;
  InOutCheck(LockForReplacement(lock, BankFileName), SaveLocation);
  FileReplacement copy;
  InOutCheck(PrepareBankConfigSave(copy), SaveLocation);
  InOutCheck(PutReplacementInPlace(copy), SaveLocation);
  NoteBankConfigSaved();
}
