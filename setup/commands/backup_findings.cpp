/*
 * Builds the findings about backups in two independent parts. The first looks at the backup
 * directory and gives exactly one finding, an error or a count. The second compares TC.Cfg with
 * the delivered settings and adds a finding only when they match and some backup differs. It runs
 * even when the first part reports an error.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "commands/backup_files.h"
#include "commands/check_findings.h"
#include "commands/file_changes.h"
#include "config/delivered_settings.h"
#include "config/module_names.h"
#include "dos/numbered_backups.h"
#include "dos/whole_file.h"
#include "frame/program_dir.h"
#include "frame/text_helpers.h"
#include "lord/module_list.h"

namespace {

using enum FindingLevel;

// A file that is absent and one that cannot be read both give no lines, so callers must treat an
// empty result as nothing to compare.
std::vector<std::string> LinesOf(const std::string& path) {
  std::string bytes;
  bool absent = true;
  if (ReadWholeFile(path, 0, bytes, absent) != 0 || absent) return {};
  return DosLines(bytes, false);
}

// How many there are and when the newest was made; the directory's rights.
std::vector<Finding> CountAndRights(const std::string& dir) {
  struct stat info;
  // Only a name that does not exist skips the check, and counting then goes on. lstat sees a link
  // whose target is gone, which stat below then reports as an error.
  if (lstat(dir.c_str(), &info) == 0 || errno != ENOENT) {
    if (stat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || !Allows(dir, W_OK | X_OK))
      return {{Error, dir + " is not a directory that " + WorkUserName() +
                          " can write: no backup can be made, and every save stops with a run-time error"}};
  }
  size_t count = 0;
  std::time_t newest = 0;
  for (const BackupFile& file : BackupFiles()) {
    const BackupList list = ListBackups(file.Stem);
    if (list.Error != 0) return {{Error, dir + " cannot be read: DOS error " + std::to_string(list.Error)}};
    for (const BackupEntry& entry : list.Entries) {
      ++count;
      newest = std::max(newest, entry.Time);
    }
  }
  if (count == 0) return {{Ok, "no backups yet in " + dir + ": each save keeps the file it replaces there"}};
  return {{Ok, std::to_string(count) + (count == 1 ? " backup" : " backups") + " in " + dir + ", the newest made " +
                   BackupTime(newest) + " (igmsetup backups lists them)"}};
}

// A TC.Cfg with exactly the delivered values where igmsetup last wrote
// others: an archive of the kit (one that still carried TC.Cfg) unpacked
// over the module. An ERROR while Lord's list, as those settings name it,
// holds the module's entry.
std::optional<Finding> DeliveredValues() {
  const std::string dir = ProgramDir();
  const std::vector<std::string> now = LinesOf(ResolveDosPath(DosFileName(dir, ConfigFileName)).value_or(""));
  const std::vector<std::string> delivered =
      LinesOf(ResolveDosPath(DosFileName(dir, DeliveredConfigName)).value_or(""));
  // Two missing files would compare equal, so an empty TC.Cfg is ruled out first.
  if (now.empty() || now != delivered) return std::nullopt;
  // The first backup that differs decides the finding. If number 0 holds the delivered lines and
  // number 1 does not, 0 is skipped and the advice names 1.
  for (const BackupEntry& entry : ListBackups(ConfigBackupStem).Entries) {
    const std::vector<std::string> kept = LinesOf(entry.Path);
    // The first two lines are used below as the directories of Lord and the module, so a shorter
    // backup cannot be searched.
    if (kept.size() < 2 || kept == delivered) continue;
    const ModuleEntries found = FindModuleEntries(kept[0], kept[1]);
    const std::string advice = "; an archive unpacked over the module? igmsetup restore TC.Cfg " +
                               std::to_string(entry.Number) + " puts them back";
    // An unreadable list counts as no proof of an installed module, so it falls through to the
    // warning.
    if (found.Error == 0 && found.Entries != 0)
      return Finding{Error, std::string(ConfigFileName) + " holds the values the kit delivers, while " +
                                WithBackslash(kept[0]) + "3RDPARTY.DAT holds the module's entry and " + entry.Path +
                                " (made " + BackupTime(entry.Time) + ") holds the settings it was installed with" +
                                advice};
    return Finding{Warning, std::string(ConfigFileName) + " holds the values the kit delivers, while " + entry.Path +
                                " (made " + BackupTime(entry.Time) + ") holds others" + advice};
  }
  return std::nullopt;
}

}  // namespace

std::vector<Finding> BackupFindings() {
  std::vector<Finding> findings = CountAndRights(BackupDirectory());
  if (const std::optional<Finding> delivered = DeliveredValues()) findings.push_back(*delivered);
  return findings;
}
