/*
 * Prints the backups as a table, file by file in the order of BackupFiles. The settings are loaded
 * before any row is built, because the ENTRY column looks for ModuleConfig.ModuleDir in each
 * backup of Lord's list. Each listing's error goes to InOutCheck before its entries are used.
 */
#include <cstdio>

#include "commands/backup_files.h"
#include "commands/commands.h"
#include "commands/settings.h"
#include "config/module_config.h"
#include "config/module_names.h"
#include "dos/dos_error.h"
#include "dos/numbered_backups.h"
#include "frame/file_exists.h"
#include "lord/module_list.h"

namespace {

// Longer text is kept whole, so it shifts the columns after it instead of being cut.
std::string Padded(std::string text, size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

// Whether a backup of Lord's list holds this module directory's entry.
std::string EntryColumn(const BackupFile& file, const BackupEntry& entry) {
  if (std::string_view(file.Stem) != ListBackupStem) return "";
  const ModuleEntries found = FindModuleEntriesIn(DosFileName(entry.Path), ModuleConfig.ModuleDir);
  if (found.Error != 0) return "unreadable";
  return found.Entries != 0 ? "yes" : "no";
}

}  // namespace

int RunBackupsCommand(PlainLines& output) {
  if (FileExists(ConfigFileName, "LoadModuleConfig")) LoadSettings();
  const std::string dir = BackupDirectory();
  bool any = false;
  for (const BackupFile& file : BackupFiles()) {
    const BackupList list = ListBackups(file.Stem);
    InOutCheck(list.Error, "ListBackups");
    for (const BackupEntry& entry : list.Entries) {
      // The heading waits for the first entry, so an empty directory gives just the closing line.
      if (!any) {
        output.Line("Backups in " + dir + ": 0 is the file as igmsetup last wrote it, 1 the newest before it:");
        output.Line("FILE          N   MADE                     BYTES  RUN        ENTRY");
      }
      any = true;
      char size[16];
      static_cast<void>(std::snprintf(size, sizeof size, "%8lld", static_cast<long long>(entry.Size)));
      std::string line = Padded(file.Name, 14) + Padded(std::to_string(entry.Number), 4) + BackupTime(entry.Time) +
                         " " + size + "  " + Padded(entry.Run.empty() ? "?" : entry.Run, 11) + EntryColumn(file, entry);
      // Without an entry column the padding would end the line: "set" filled to 11 loses its 8
      // spaces here.
      line.erase(line.find_last_not_of(' ') + 1);
      output.Line(line);
    }
  }
  if (!any) output.Line("No backups in " + dir + " yet");
  return 0;
}
