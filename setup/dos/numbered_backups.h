#pragma once
// Numbered backups of the files a run replaces whole: before the new file
// goes in place, the old one is kept in the directory BACKUP of the module's
// own directory under an 8.3 name, its stem and a number, newest first
// (TC_CFG.1 is the TC.Cfg that the last replacement replaced, TC_CFG.2 the
// one before; TC_CFG.0 the one it wrote, see KeepWrittenFile). A backup has
// the original's bytes, mode and owner, made under a temporary name and
// renamed to number 1 after the older ones have moved up one; the one that
// would pass the number kept is removed once the new file is in place.
// Where the file system allows, the backup is a second name of the
// original file itself, since the new file is renamed over the original,
// which nothing of the program writes in place: once the new file is in
// place the old one is the backup alone, and it takes the time of the
// backup (SettleBackup). Until then it is no backup but the file: a
// replacement that does not go through takes it back, and a run killed
// before its replacement leaves it to the next backup, which removes it.
// Elsewhere, and for a file of more names or with set-id bits, a whole
// copy, flushed (the set-id bits dropped). Names inside BACKUP are never
// followed as links: a link planted there is replaced or removed, never
// written through.
//
// Which run made each backup is noted in BACKUP\INDEX.TXT, one line a
// backup, "STEM KEY RUN" (the key its inode and time, which renames keep),
// so that the note follows the file through its renames; the time shown
// is the backup's own.
#include <sys/types.h>

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "dos/directory_lock.h"

constexpr int DefaultBackupsKept = 5;
constexpr int MostBackupsKept = 99;
constexpr const char* BackupDirName = "BACKUP";
constexpr const char* BackupIndexName = "INDEX.TXT";

// What the run does with backups; set at its start.
struct BackupRecord {
  int Keep = DefaultBackupsKept;  // 0: none are made
  std::string ModuleDir;          // Linux directory that holds BACKUP; empty: no backups
  std::string Run;                // the run that makes them: "screen", or the command's name
};
extern BackupRecord Backups;

// The Linux path of BACKUP in the module's directory (found whatever its
// letter case), whether or not it exists.
std::string BackupDirectory();

// A backup made before a replacement, which the lock of the backup
// directory holds until the replacement is done: taken back when the file
// cannot be put in place, final when it goes (the oldest kept then goes).
struct NumberedBackup {
  NumberedBackup() = default;
  NumberedBackup(const NumberedBackup&) = delete;
  NumberedBackup& operator=(const NumberedBackup&) = delete;
  ~NumberedBackup();

  bool Made = false;
  bool CreatedDir = false;  // the backup made the directory
  bool Linked = false;      // a second name of the original
  bool Settled = false;     // the original replaced: the backup stands alone
  std::string Dir, Stem;
  std::string Dropped;  // the oldest backup, under the run's own name until final
  DirectoryLock Lock;
};

// Keeps the regular file at target as stem.1. Nothing when no backups are kept or there is no file.
// 0 or the DOS error; after a failure (a full disk, a directory that
// cannot be written) the backups are as they were.
int BackUpFile(NumberedBackup& backup, const std::string& target, std::string_view stem);
// After the file is in place: a backup that is the old file itself takes the
// time it is made, and its line in the index the key that follows (what a
// program that still had the old file open wrote to it after the rename
// changes that too).
void SettleBackup(NumberedBackup& backup);
// The backup removed and the older ones given their numbers back.
void TakeBackBackup(NumberedBackup& backup);

// After a replacement of a file whose every version counts (TC.Cfg and
// tcbank.cfg): a copy of it as written, as number 0, so that the settings
// can be had back when something else overwrites the file (an archive
// unpacked over the module). Nothing is reported: a copy that cannot be
// made leaves no number 0.
void KeepWrittenFile(const std::string& target, std::string_view stem);

struct BackupEntry {
  int Number = 0;
  std::string Path;  // Linux path
  off_t Size = 0;
  std::time_t Time = 0;  // when it was made
  std::string Run;       // as noted; empty when not noted
};
// The backups of stem, number 1 first. Error: 0 or the DOS error of
// reading the directory; a missing directory holds none.
struct BackupList {
  int Error = 0;
  std::vector<BackupEntry> Entries;
};
BackupList ListBackups(std::string_view stem);
