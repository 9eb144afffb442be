#include <fcntl.h>

#include <filesystem>

#include "commands/backup_files.h"
#include "commands/command_line.h"
#include "commands/commands.h"
#include "commands/file_changes.h"
#include "commands/settings.h"
#include "config/module_config.h"
#include "config/module_names.h"
#include "dos/dos_error.h"
#include "dos/file_replacement.h"
#include "dos/numbered_backups.h"
#include "dos/run_identity.h"
#include "dos/whole_file.h"
#include "frame/file_exists.h"
#include "frame/text_helpers.h"
#include "lord/game_rights.h"
#include "lord/module_list.h"

namespace {

constexpr const char* Location = "RestoreBackup";
// A restore refused because Lord's list would lose other modules' lines.
constexpr int RefusedExitCode = 1;

std::optional<int> BackupNumber(std::string_view text) {
  if (text.empty() || text.size() > 2 || text.find_first_not_of("0123456789") != text.npos) return std::nullopt;
  if (text.size() > 1 && text[0] == '0') return std::nullopt;
  return std::stoi(std::string(text));
}

// The whole file at path; as root only in a directory of root's alone.
int ReadWhole(const std::string& path, bool followLink, std::string& bytes, bool& absent) {
  if (const int error = CheckRootsDirectory(path, DosFileName(path))) return error;
  return ReadWholeFile(path, followLink ? 0 : O_NOFOLLOW, bytes, absent);
}

// The lines of the list that the restore would drop and that are not this
// module's entry (its command line, for this module directory, and its
// display name).
std::vector<std::string> OthersLinesDropped(const std::string& now, const std::string& restored) {
  const std::string matchLine = WithBackslash(ModuleConfig.ModuleDir) + ModuleCommand;
  std::vector<std::string> others;
  for (const std::string& line : LinesNotIn(DosLines(now, true), DosLines(restored, true)))
    if (!IsEntryLine(line, matchLine) && line != DisplayName) others.push_back(line);
  return others;
}

}  // namespace

int RunRestoreCommand(const std::vector<std::string>& arguments, bool force, PlainLines& output) {
  const BackupFile* file = BackupFileNamed(arguments[0]);
  const std::optional<int> number = arguments.size() > 1 ? BackupNumber(arguments[1]) : 1;
  if (!file) {
    output.Err += UsageErrorLine("restore takes TC.Cfg, tcbank.cfg or 3RDPARTY.DAT, not '" + arguments[0] + "'");
    return UsageExitCode;
  }
  if (!number) {
    output.Err += UsageErrorLine("restore takes a backup's number, 0 to 99, not '" + arguments[1] + "'");
    return UsageExitCode;
  }
  if (FileExists(ConfigFileName, "LoadModuleConfig")) LoadSettings();
  const BackupList list = ListBackups(file->Stem);
  InOutCheck(list.Error, Location);
  const BackupEntry* backup = nullptr;
  for (const BackupEntry& entry : list.Entries)
    if (entry.Number == *number) backup = &entry;
  if (!backup) {
    output.ErrorLine("igmsetup: no backup " + std::to_string(*number) + " of " + file->Name + " in " +
                     BackupDirectory() + "; igmsetup backups lists them");
    return MissingFileExitCode;
  }
  const ModuleFile kind = ModuleFileNamed(file->Name);
  const GameChange change = kind == ModuleFile::List         ? GameChange::Uninstall
                            : kind == ModuleFile::BankConfig ? GameChange::BankSettings
                                                             : GameChange::ModuleSettings;
  if (const int refused = RefuseByFindings(GameRightsFindings(change, "restore"), output)) return refused;
  const std::string target = BackedUpFilePath(*file);
  DirectoryLock lock;
  InOutCheck(LockForReplacement(lock, target), Location);
  std::string restored, now;
  bool absent = false;
  InOutCheck(ReadWhole(backup->Path, false, restored, absent), Location);
  FileReplacement copy;
  InOutCheck(BeginReplacement(copy, target), Location);
  InOutCheck(ReadWhole(copy.TargetPath, true, now, absent), Location);
  std::error_code ignored;
  const std::string shown = std::filesystem::absolute(copy.TargetPath, ignored).lexically_normal().string();
  const std::string from = " from backup " + std::to_string(*number) + " (" + backup->Path + ")";
  if (!absent && now == restored) {
    output.Line(shown + " already holds the bytes of backup " + std::to_string(*number) + ": nothing changed");
    return 0;
  }
  if (kind == ModuleFile::List && !force) {
    const std::vector<std::string> others = OthersLinesDropped(now, restored);
    if (!others.empty()) {
      output.ErrorLine("igmsetup: restoring " + shown + from + " would drop these lines, which are not this module's:");
      for (const std::string& line : others) output.ErrorLine("  " + VisibleText(line));
      output.ErrorLine("igmsetup: nothing changed; --force restores it all the same");
      return RefusedExitCode;
    }
  }
  copy.BackupStem = file->Stem;
  copy.KeepWritten = kind != ModuleFile::List;
  WriteTextBytes(copy, restored);
  InOutCheck(CommitReplacement(copy), Location);
  output.Line("Restored " + shown + from + (Backups.Keep > 0 && !absent ? "; what it held is now backup 1:" : ":"));
  for (const std::string& line : ChangeLines(kind, now, restored)) output.Line(line);
  return 0;
}
