#pragma once
// The files that igmsetup backs up before it replaces them, as backups and
// restore name them.
#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <string_view>

struct BackupFile {
  const char* Name;  // as the help and the listing give it
  const char* Stem;  // of its numbered backups
};
std::span<const BackupFile> BackupFiles();
// The file a name means, whatever its letter case (its stem too).
const BackupFile* BackupFileNamed(std::string_view name);
// When a backup was made, in local time, as the listing and check give it.
std::string BackupTime(std::time_t time);
// The file's path as the commands replace it: TC.Cfg and tcbank.cfg in the
// current directory, the list in Lord's directory. The settings are loaded.
std::string BackedUpFilePath(const BackupFile& file);
