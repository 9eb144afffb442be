/*
 * Holds the fixed table that ties each backed-up file to the stem of its backups, and answers
 * lookups by name, times as text and paths from it.
 */
#include "commands/backup_files.h"

#include "config/bank_config.h"
#include "config/module_config.h"
#include "config/module_names.h"
#include "dos/dos_path.h"
#include "frame/text_helpers.h"
#include "lord/module_list.h"

namespace {

constexpr BackupFile Files[] = {
    {ConfigFileName, ConfigBackupStem},
    {BankFileName, BankBackupStem},
    {"3RDPARTY.DAT", ListBackupStem},
};

}  // namespace

std::span<const BackupFile> BackupFiles() { return Files; }

std::string BackupTime(std::time_t time) {
  char text[32];
  std::tm local{};
  localtime_r(&time, &local);
  // strftime returns 0 when the text does not fit and leaves the buffer undefined, so it must not
  // be read then.
  if (std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local) == 0) return "?";
  return text;
}

const BackupFile* BackupFileNamed(std::string_view name) {
  for (const BackupFile& file : Files)
    if (SameIgnoringCase(name, file.Name) || SameIgnoringCase(name, file.Stem)) return &file;
  return nullptr;
}

std::string BackedUpFilePath(const BackupFile& file) {
  // Compared as text, since equal strings need not share one address.
  if (std::string_view(file.Stem) != ListBackupStem) return file.Name;
  return WithBackslash(ModuleConfig.RedDragonDir) + ListName;
}
