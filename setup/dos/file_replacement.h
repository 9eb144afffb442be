#pragma once
// Replaces a file whole without ever leaving it half-written: the lines go
// into a temporary file in the same directory, which is flushed to disk and
// renamed over the old file only when complete. Lines end in carriage
// return and line feed; names are DOS paths. The new file keeps the old
// one's mode, owner and group (a new one gets its directory's owner and
// group as root); until it is complete only the process can reach it.
//
// Only a regular file is ever replaced: a device, a FIFO, a socket or a
// directory, also behind a symbolic link, is access denied and left as it
// is, and a link whose target is missing is the missing target's error.
// The temporary file is made beside the file that is replaced (a link's
// target), where the rename can work, under the lock of that directory
// (directory_lock.h), which the caller holds: no other live run can hold
// the temporary name then, and the copies of runs that died are removed
// (run_copies.h).
//
// Every operation returns 0 or the DOS error of the replacement's first
// failure; after a failure the old file is as it was and the temporary file
// is gone, so the caller can stop at once with InOutCheck.
#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dos/directory_lock.h"
#include "dos/dos_path.h"
#include "dos/file_owner.h"
#include "dos/numbered_backups.h"
#include "dos/source_watch.h"

struct FileReplacement {
  FileReplacement() = default;
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;
  ~FileReplacement();  // abandons an unfinished replacement

  int Error = 0;
  std::string TargetPath;  // Linux path; a symbolic link's target
  std::string TempPath;
  int Fd = -1;
  std::string Pending;
  size_t Written = 0, WritebackFrom = 0;  // bytes written; where the disk writes not yet asked for start
  mode_t Mode = 0;                        // the new file's, given when the copy is complete
  std::optional<FileOwner> Owner;
  SourceWatch Source;  // the file as the copy's source was read (NoteSourceRead)
  // The stem of the old file's numbered backups (numbered_backups.h), made
  // when it is put in place; empty: none.
  std::string BackupStem;
  bool KeepWritten = false;   // the new file kept as number 0 too
  bool BackupFailed = false;  // the failure was the backup's: nothing was replaced
  NumberedBackup Backup;
};

// Not a DOS error: the file changed after its copy's source was read, by a
// program that writes it without the lock (another module's installer
// appending in place). The copy is abandoned, the file left as it is now,
// and the caller does its work again from the file as it is now.
constexpr int ChangedSinceRead = -1;

// The file was read for the copy from fd: it is watched for another
// program's writes (source_watch.h).
void NoteSourceRead(FileReplacement& file, int fd);

// Locks the directory in which the file a DOS path names is replaced.
int LockForReplacement(DirectoryLock& lock, std::string_view dosPath);

// tempDosPath's file name names the temporary file; empty picks one of the
// process's own.
int BeginReplacement(FileReplacement& file, const DosFileName& name, std::string_view tempDosPath = {});
// What BeginReplacement clears away, for a caller that finds no copy is
// needed after all.
int RemoveReplacementLeftovers(const DosFileName& name, std::string_view tempDosPath = {});
int WriteTextLine(FileReplacement& file, std::string_view line);
// Writes raw bytes, for lines carried through whole.
int WriteTextBytes(FileReplacement& file, std::string_view bytes);
// Copies up to length bytes of fd's file from offset from on, as they are:
// in the kernel where the system allows. copied tells how many went, fewer
// only at the end of fd's file; a read that fails is the copy's failure.
int CopyFileBytes(FileReplacement& file, int fd, off_t from, size_t length, size_t& copied);
// Flush, close, rename over the old file, flush the directory. In a dry run
// (dry_run.h) the copy is noted and removed instead.
int CommitReplacement(FileReplacement& file);
// The same in its two steps, for a caller that must tell a copy that could
// not be completed from one that could not be put in place.
int FinishReplacementCopy(FileReplacement& file);
int PutReplacementInPlace(FileReplacement& file);
void AbandonReplacement(FileReplacement& file);

// Writes a whole file of lines through a replacement, under its lock.
int ReplaceTextFile(std::string_view dosPath, const std::vector<std::string>& lines);
