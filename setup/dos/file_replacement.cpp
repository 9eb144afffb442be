#include "dos/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>

#include "console/console.h"
#include "dos/dos_error.h"
#include "dos/dos_path.h"
#include "dos/dry_run.h"
#include "dos/file_lookup.h"
#include "dos/file_ops.h"
#include "dos/numbered_backups.h"
#include "dos/open_dos_file.h"
#include "dos/run_copies.h"
#include "dos/run_identity.h"

namespace {

constexpr size_t WriteChunk = size_t{64} * 1024;
constexpr size_t WritebackChunk = 4 << 20;

// Records the first failure as its DOS error.
void Note(FileReplacement& file, int error) {
  if (file.Error == 0) file.Error = error;
}

void NoteErrno(FileReplacement& file) { Note(file, DosErrorFromErrno(errno, IoDirection::Writing)); }

// A failed step leaves the old file as it was and the temporary file gone.
int Discard(FileReplacement& file) {
  AbandonReplacement(file);
  return file.Error;
}

// Where a link points, for the error of a target that is not there.
std::string LinkTarget(const std::string& link) {
  const int err = errno;
  std::error_code ignored;
  std::filesystem::path target = std::filesystem::read_symlink(link, ignored);
  if (target.is_relative()) target = std::filesystem::path(link).parent_path() / target;
  errno = err;
  return target.string();
}

// The file a write must replace: a symbolic link is followed so that the
// link survives. 0 or the DOS error; only a regular file or none is
// replaced.
int ReplacementTarget(const DosFileName& name, std::string& target) {
  const std::optional<std::string> path = ResolveDosPath(name);
  if (!path) return UnresolvedPathError();
  target = *path;
  if (const int error = CheckRootsDirectory(*path, name)) return error;
  struct stat info;
  if (SysLstat(path->c_str(), info) != 0)
    return IsMissingNameError(errno) ? 0 : DosErrorOfOpen(errno, *path, IoDirection::Writing);
  if (S_ISLNK(info.st_mode)) {
    char real[PATH_MAX];
    // A link to nothing (a share not mounted now) is not a missing file.
    if (!realpath(path->c_str(), real)) return DosErrorOfOpen(errno, LinkTarget(*path), IoDirection::Writing);
    target = real;
    if (const int error = CheckRootsDirectory(target, name)) return error;
    if (lstat(real, &info) != 0) return DosErrorOfOpen(errno, target, IoDirection::Writing);
  }
  if (S_ISREG(info.st_mode)) return 0;
  NoteNotRegularFile(target, info.st_mode);
  return AccessDenied;
}

// The temporary file beside the target, under the name tempDosPath gives
// it (found whatever its case there) or one of the process's own.
std::string TemporaryPath(const std::string& target, std::string_view tempDosPath) {
  const std::string dir = DirectoryOf(target);
  if (tempDosPath.empty()) return RunCopyPath(target, RunCopy::New);
  const std::optional<std::string> temp = ResolveDosPath(tempDosPath);
  const std::string name = std::filesystem::path(temp ? *temp : std::string(tempDosPath)).filename().string();
  return ResolveDosPath(DosFileName(dir, name)).value_or(dir + "/" + name);
}

// The old file's mode, owner and group; for a new file the mode a created
// file gets, and the run's own owner. Never through a link that replaced
// the file meanwhile: its target's owner and mode are not the file's.
void TakeOverFileIdentity(FileReplacement& file) {
  struct stat info;
  if (lstat(file.TargetPath.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
    file.Mode = info.st_mode & 07777;
    file.Owner = FileOwner{info.st_uid, info.st_gid};
    return;
  }
  const mode_t mask = umask(0);
  umask(mask);
  file.Mode = 0666 & ~mask;
  file.Owner.reset();
}

// A long copy goes to disk while it is being written, so that the flush at
// its end waits for little of it; how the disk writes went, the flush tells.
void CountWritten(FileReplacement& file, size_t count) {
  file.Written += count;
  if (file.Written - file.WritebackFrom >= WritebackChunk) {
    sync_file_range(file.Fd, static_cast<off_t>(file.WritebackFrom),
                    static_cast<off_t>(file.Written - file.WritebackFrom), SYNC_FILE_RANGE_WRITE);
    file.WritebackFrom = file.Written;
  }
}

bool WriteOut(FileReplacement& file, std::string_view bytes) {
  if (!SysWriteAll(file.Fd, bytes.data(), bytes.size())) return false;
  CountWritten(file, bytes.size());
  return true;
}

// The old file's mode; a set-user-ID or set-group-ID bit only where the
// copy kept the old file's owner and group, never on a file that became
// another's.
mode_t KeptMode(const FileReplacement& file) {
  struct stat copy;
  const bool sameOwner =
      file.Owner && fstat(file.Fd, &copy) == 0 && copy.st_uid == file.Owner->User && copy.st_gid == file.Owner->Group;
  return sameOwner ? file.Mode : file.Mode & ~mode_t(S_ISUID | S_ISGID);
}

bool FlushPending(FileReplacement& file) {
  if (file.Pending.empty()) return true;
  const bool written = WriteOut(file, file.Pending);
  file.Pending.clear();
  if (!written) NoteErrno(file);
  return written;
}

void SyncDirectory(const std::string& dir) {
  const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// The copies of runs that died, and one left under the temporary name: a
// leftover is replaced, never written through, so that a symbolic link
// under that name cannot lead the copy into another file.
void RemoveLeftovers(const FileReplacement& file) {
  RemoveCopiesOfDeadRuns(file.TargetPath);
  unlink(file.TempPath.c_str());
}

// The finished copy renamed over the file.
int RenameInPlace(FileReplacement& file) {
  if (SysRename(file.TempPath.c_str(), file.TargetPath.c_str()) != 0) {
    NoteErrno(file);
    return file.Error;
  }
  file.TempPath.clear();
  KeepLateAppends(file.Source, file.TargetPath);
  SyncDirectory(DirectoryOf(file.TargetPath));
  return 0;
}

}  // namespace

FileReplacement::~FileReplacement() { AbandonReplacement(*this); }

int LockForReplacement(DirectoryLock& lock, std::string_view dosPath) {
  std::string target;
  if (const int error = ReplacementTarget(dosPath, target)) return error;
  return LockDirectory(lock, DirectoryOf(target));
}

int RemoveReplacementLeftovers(const DosFileName& name, std::string_view tempDosPath) {
  FileReplacement file;
  if (const int error = ReplacementTarget(name, file.TargetPath)) return error;
  file.TempPath = TemporaryPath(file.TargetPath, tempDosPath);
  RemoveLeftovers(file);
  file.TempPath.clear();
  return 0;
}

int BeginReplacement(FileReplacement& file, const DosFileName& name, std::string_view tempDosPath) {
  file.Pending.clear();
  file.Written = file.WritebackFrom = 0;
  if (const int error = ReplacementTarget(name, file.TargetPath)) {
    Note(file, error);
    return file.Error;
  }
  TakeOverFileIdentity(file);
  file.TempPath = TemporaryPath(file.TargetPath, tempDosPath);
  RemoveLeftovers(file);
  // No other user can read or change the copy before it is complete.
  file.Fd = SysOpen(file.TempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  if (file.Fd < 0) {
    Note(file, DosErrorOfOpen(errno, file.TempPath, IoDirection::Writing));
    file.TempPath.clear();
    return file.Error;
  }
  return 0;
}

int WriteTextBytes(FileReplacement& file, std::string_view bytes) {
  if (file.Fd < 0 || file.Error != 0) return file.Error;
  if (bytes.size() >= WriteChunk / 2) {
    // Most of a chunk goes out as it is, without a copy.
    if (!FlushPending(file)) return Discard(file);
    if (WriteOut(file, bytes)) return 0;
    NoteErrno(file);
    return Discard(file);
  }
  file.Pending += bytes;
  if (file.Pending.size() >= WriteChunk && !FlushPending(file)) return Discard(file);
  return 0;
}

int CopyFileBytes(FileReplacement& file, int fd, off_t from, size_t length, size_t& copied) {
  copied = 0;
  if (file.Fd < 0 || file.Error != 0) return file.Error;
  if (!FlushPending(file)) return Discard(file);
  // In steps, so that a break is answered within a long copy too.
  while (copied < length) {
    CheckBreak();
    const size_t asked = std::min(length - copied, WritebackChunk);
    size_t step = 0;
    bool readFailed = false;
    const bool whole = SysCopyRange(fd, from + static_cast<off_t>(copied), file.Fd, asked, step, readFailed);
    copied += step;
    CountWritten(file, step);
    if (!whole) {
      Note(file, DosErrorFromErrno(errno, readFailed ? IoDirection::Reading : IoDirection::Writing));
      return Discard(file);
    }
    if (step < asked) break;  // the end of the file
  }
  return 0;
}

int WriteTextLine(FileReplacement& file, std::string_view line) {
  WriteTextBytes(file, line);
  return WriteTextBytes(file, "\r\n");
}

int FinishReplacementCopy(FileReplacement& file) {
  if (file.Fd < 0) {
    Note(file, DosErrorFromErrno(EBADF, IoDirection::Writing));
    return Discard(file);
  }
  bool ok = file.Error == 0 && FlushPending(file);
  if (ok) {
    // With the process's own rights, on the copy's descriptor, which no
    // link can redirect: the old owner is kept even where the board's
    // identity could not give the file away. The owner first: giving a file
    // away clears its set-id bits.
    SetOwner(file.Fd, file.Owner);
    fchmod(file.Fd, KeptMode(file));
  }
  if (ok && SysFsync(file.Fd) != 0) {
    NoteErrno(file);
    ok = false;
  }
  const int fd = file.Fd;
  file.Fd = -1;
  if (SysClose(fd) != 0 && ok) {
    NoteErrno(file);
    ok = false;
  }
  return ok ? 0 : Discard(file);
}

void NoteSourceRead(FileReplacement& file, int fd) { WatchSource(file.Source, fd); }

int PutReplacementInPlace(FileReplacement& file) {
  if (file.Error != 0) return file.Error;
  if (DryRun.On) {
    Note(file, NoteWouldReplace(file.TargetPath, file.TempPath));
    Discard(file);
    return file.Error;
  }
  if (!file.BackupStem.empty()) {
    Note(file, BackUpFile(file.Backup, file.TargetPath, file.BackupStem));
    file.BackupFailed = file.Error != 0;
    if (file.Error != 0) return Discard(file);
  }
  // Checked last, so that the time in which a change is lost is as short
  // as it can be without a lock the other program takes.
  if (!SourceUnchanged(file.Source, file.TargetPath)) {
    Note(file, ChangedSinceRead);
    TakeBackBackup(file.Backup);
    return Discard(file);
  }
  if (RenameInPlace(file) != 0) {
    TakeBackBackup(file.Backup);
    return Discard(file);
  }
  SettleBackup(file.Backup);
  if (file.KeepWritten) KeepWrittenFile(file.TargetPath, file.BackupStem);
  return 0;
}

int CommitReplacement(FileReplacement& file) {
  if (const int error = FinishReplacementCopy(file)) return error;
  return PutReplacementInPlace(file);
}

void AbandonReplacement(FileReplacement& file) {
  if (file.Fd >= 0) close(file.Fd);
  file.Fd = -1;
  if (!file.TempPath.empty()) unlink(file.TempPath.c_str());
  file.TempPath.clear();
}

int ReplaceTextFile(std::string_view dosPath, const std::vector<std::string>& lines) {
  DirectoryLock lock;
  if (const int error = LockForReplacement(lock, dosPath)) return error;
  FileReplacement file;
  BeginReplacement(file, dosPath);
  for (const std::string& line : lines) WriteTextLine(file, line);
  return CommitReplacement(file);
}
