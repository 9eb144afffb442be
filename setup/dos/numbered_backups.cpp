#include "dos/numbered_backups.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>

#include "dos/directory_lock.h"
#include "dos/dos_error.h"
#include "dos/dos_path.h"
#include "dos/dry_run.h"
#include "dos/file_lookup.h"
#include "dos/file_ops.h"
#include "dos/file_owner.h"
#include "dos/open_dos_file.h"
#include "dos/run_copies.h"
#include "dos/run_identity.h"

BackupRecord Backups;

namespace {

// The backup's steps, each through the fault seam's backup step.
int StepOpen(const std::string& path, int flags, mode_t mode = 0) {
  if (FaultDue(FileOp::Backup)) return -1;
  return open(path.c_str(), flags | O_CLOEXEC, mode);
}

bool StepWrite(int fd, const char* bytes, size_t count) {
  if (FaultDue(FileOp::Backup)) return false;
  while (count > 0) {
    const ssize_t n = write(fd, bytes, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    bytes += n;
    count -= static_cast<size_t>(n);
  }
  return true;
}

int StepFsync(int fd) { return FaultDue(FileOp::Backup) ? -1 : fsync(fd); }

int StepLink(const std::string& from, const std::string& to) {
  return FaultDue(FileOp::Backup) ? -1 : link(from.c_str(), to.c_str());
}

int StepRename(const std::string& from, const std::string& to) {
  return FaultDue(FileOp::Backup) ? -1 : rename(from.c_str(), to.c_str());
}

std::string NumberedName(std::string_view stem, int number) { return std::string(stem) + "." + std::to_string(number); }

// The number of a backup's name, or -1 when the name is not one of stem's.
int NumberOf(std::string_view name, std::string_view stem) {
  if (name.size() <= stem.size() + 1 || !name.starts_with(stem) || name[stem.size()] != '.') return -1;
  const std::string_view digits = name.substr(stem.size() + 1);
  if (digits.size() > 3 || digits.find_first_not_of("0123456789") != digits.npos) return -1;
  if (digits[0] == '0' && digits.size() > 1) return -1;
  return std::stoi(std::string(digits));
}

// Every name in dir, or the DOS error of reading it; a missing directory
// holds none.
int NamesIn(const std::string& dir, std::vector<std::string>& names) {
  names.clear();
  std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(dir.c_str()), closedir);
  if (!listing) return errno == ENOENT ? 0 : DosErrorOfOpen(errno, dir, IoDirection::Reading);
  errno = 0;
  while (const dirent* entry = readdir(listing.get())) names.emplace_back(entry->d_name);
  if (errno != 0) return DosErrorOfOpen(errno, dir, IoDirection::Reading);
  return 0;
}

void SyncDirectory(const std::string& dir) {
  const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// Made where missing; a name there that is not a directory is access
// denied.
int MakeBackupDirectory(const std::string& dir, bool& created) {
  if (const int error = CheckRootsDirectory(dir, DosFileName(dir))) return error;
  created = mkdir(dir.c_str(), 0777) == 0;
  if (created || errno == EEXIST) {
    struct stat info;
    if (stat(dir.c_str(), &info) != 0) return DosErrorOfOpen(errno, dir, IoDirection::Writing);
    if (S_ISDIR(info.st_mode)) return 0;
    NoteNotRegularFile(dir, info.st_mode);
    return AccessDenied;
  }
  return DosErrorOfOpen(errno, dir, IoDirection::Writing);
}

// The copy of the file open at from into a new file at temp, flushed, with
// the original's mode and owner. 0 or the DOS error; a failed copy is
// removed.
int CopyWhole(int from, const struct stat& original, const std::string& temp) {
  unlink(temp.c_str());  // a leftover, or a link planted under the name
  const int to = StepOpen(temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
  if (to < 0) return DosErrorOfOpen(errno, temp, IoDirection::Writing);
  int error = 0;
  // In the kernel while it can; what it cannot take (another file system,
  // an old kernel, a failure whose side must be told) goes by reads and
  // writes from where it stopped.
  ssize_t n = 0;
  while (error == 0) {
    if (FaultDue(FileOp::Backup)) {
      error = DosErrorFromErrno(errno, IoDirection::Writing);
      NoteFailedFile(temp, errno);
      break;
    }
    n = copy_file_range(from, nullptr, to, nullptr, size_t{1} << 30, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
  }
  char chunk[64 * 1024];
  while (error == 0 && ((n = read(from, chunk, sizeof chunk)) > 0 || (n < 0 && errno == EINTR)))
    if (n > 0 && !StepWrite(to, chunk, static_cast<size_t>(n))) {
      error = DosErrorFromErrno(errno, IoDirection::Writing);
      NoteFailedFile(temp, errno);
      break;
    }
  if (n < 0 && error == 0) {
    error = DosErrorFromErrno(errno, IoDirection::Reading);
    NoteFailedFile(OpenFileName(from), errno);
  }
  if (error == 0) {
    // The owner first: giving a file away clears its set-id bits.
    SetOwner(to, FileOwner{original.st_uid, original.st_gid});
    fchmod(to, original.st_mode & 0777);
    if (StepFsync(to) != 0) {
      error = DosErrorFromErrno(errno, IoDirection::Writing);
      NoteFailedFile(temp, errno);
    }
  }
  if (close(to) != 0 && error == 0) {
    error = DosErrorFromErrno(errno, IoDirection::Writing);
    NoteFailedFile(temp, errno);
  }
  if (error != 0) unlink(temp.c_str());
  return error;
}

// Where the system gives no second name (another file system, one
// without links, a link the kernel's rules refuse), the backup is a copy.
bool LinkRefused(int err) {
  return err == EXDEV || err == EPERM || err == EMLINK || err == EOPNOTSUPP || err == ENOSYS || err == EEXIST;
}

// The original, open at from, kept at temp: by a second name of its own
// file where nothing tells the two apart (one name, no set-id bits), since
// the replacement renames a new file over the original and never writes
// the original in place: the old file then lives on as the backup alone,
// without a copy of its bytes or a flush. Elsewhere a copy. linked tells
// which.
int KeepWhole(int from, const struct stat& original, const std::string& target, const std::string& temp, bool& linked) {
  linked = false;
  if (original.st_nlink == 1 && (original.st_mode & 07000) == 0) {
    unlink(temp.c_str());  // a leftover, or a link planted under the name
    if (StepLink(target, temp) == 0) {
      struct stat made;
      linked = lstat(temp.c_str(), &made) == 0 && made.st_dev == original.st_dev && made.st_ino == original.st_ino;
      if (linked) return 0;
      unlink(temp.c_str());  // another file came under the original's name meanwhile
    } else if (!LinkRefused(errno)) {
      NoteFailedFile(temp, errno);
      return DosErrorOfOpen(errno, temp, IoDirection::Writing);
    }
  }
  return CopyWhole(from, original, temp);
}

// What tells one backup from any other file: its inode, which a rename
// keeps, with its time of change, since a freed inode is given again.
std::string KeyOf(const struct stat& info) {
  return std::to_string(info.st_ino) + "." + std::to_string(info.st_mtim.tv_sec) + "." +
         std::to_string(info.st_mtim.tv_nsec);
}

std::string KeyOf(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) ? KeyOf(info) : "";
}

struct IndexLine {
  std::string Stem;
  std::string Key;
  std::string Run;
};

std::vector<IndexLine> ReadIndex(const std::string& dir) {
  std::vector<IndexLine> lines;
  const int fd = open((dir + "/" + BackupIndexName).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return lines;
  std::string text;
  char chunk[4096];
  ssize_t n = 0;
  // The index is the program's own; more than a few pages of it is not.
  while (text.size() < (1 << 20) && (n = read(fd, chunk, sizeof chunk)) > 0) text.append(chunk, size_t(n));
  close(fd);
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    if (line.ends_with('\r')) line.pop_back();
    const size_t first = line.find(' '), second = line.find(' ', first + 1);
    if (first == std::string::npos || second == std::string::npos) continue;
    const std::string key = line.substr(first + 1, second - first - 1);
    if (key.empty() || key.find_first_not_of("0123456789.") != std::string::npos) continue;
    lines.push_back({line.substr(0, first), key, line.substr(second + 1)});
  }
  return lines;
}

// The index of the backups there are, with the one about to be made,
// written whole under a temporary name and renamed in place.
int WriteIndex(const std::string& dir, const std::optional<IndexLine>& added) {
  std::vector<IndexLine> lines;
  for (const IndexLine& line : ReadIndex(dir)) {
    if (added && line.Key == added->Key) continue;
    bool present = false;
    for (int number = 0; number <= MostBackupsKept && !present; ++number)
      present = KeyOf(dir + "/" + NumberedName(line.Stem, number)) == line.Key;
    if (present) lines.push_back(line);
  }
  if (added) lines.push_back(*added);
  const std::string index = dir + "/" + BackupIndexName;
  if (lines.empty()) {
    unlink(index.c_str());
    return 0;
  }
  std::string text;
  for (const IndexLine& line : lines) text += line.Stem + " " + line.Key + " " + line.Run + "\r\n";
  const std::string temp = RunCopyPath(index, RunCopy::New);
  RemoveCopiesOfDeadRuns(index);
  unlink(temp.c_str());
  const int fd = StepOpen(temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
  if (fd < 0) return DosErrorOfOpen(errno, temp, IoDirection::Writing);
  const bool written = StepWrite(fd, text.data(), text.size()) && StepFsync(fd) == 0;
  const int err = errno;
  if (close(fd) != 0 || !written || StepRename(temp, index) != 0) {
    const int failure = written ? errno : err;
    unlink(temp.c_str());
    NoteFailedFile(index, failure);
    return DosErrorFromErrno(failure, IoDirection::Writing);
  }
  return 0;
}

// Gives the backups numbered low to high each the number by further on,
// starting at the end they move towards. A name that cannot move stops
// the move, and those already moved go back. A number that is not there
// is passed over.
int MoveBackups(const std::string& dir, std::string_view stem, int low, int high, int by) {
  auto name = [&](int number) { return dir + "/" + NumberedName(stem, number); };
  const int start = by > 0 ? high : low, stop = by > 0 ? low - 1 : high + 1, step = by > 0 ? -1 : 1;
  for (int number = start; number != stop; number += step) {
    if (StepRename(name(number), name(number + by)) == 0 || errno == ENOENT) continue;
    const int err = errno;
    NoteFailedFile(name(number), err);
    for (int back = number - step; back != start - step; back -= step)
      static_cast<void>(rename(name(back + by).c_str(), name(back).c_str()));
    return DosErrorFromErrno(err, IoDirection::Writing);
  }
  return 0;
}

// The backups that the numbers kept no longer reach.
void RemoveBackupsPast(const std::string& dir, std::string_view stem, int keep) {
  std::vector<std::string> names;
  if (NamesIn(dir, names) != 0) return;
  for (const std::string& name : names)
    if (NumberOf(name, stem) > keep) unlink((dir + "/").append(name).c_str());
}

// The original open for reading.
int OpenOriginal(const std::string& target, int& fd, struct stat& info) {
  fd = StepOpen(target, O_RDONLY | O_NONBLOCK | O_NOFOLLOW);
  if (fd < 0) return IsMissingNameError(errno) ? 0 : DosErrorOfOpen(errno, target, IoDirection::Reading);
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) return 0;
  NoteNotRegularFile(target, info.st_mode);
  close(fd);
  fd = -1;
  return AccessDenied;
}

}  // namespace

std::string BackupDirectory() {
  std::string dir = Backups.ModuleDir;
  if (!dir.empty() && !dir.ends_with('/')) dir += '/';
  return ResolveDosPath(DosFileName(dir, BackupDirName)).value_or(dir + BackupDirName);
}

namespace {

// After a backup that failed or was taken back: its line gone from the
// index, and the directory gone again when the backup made it.
int LeaveNoTrace(NumberedBackup& backup, int error) {
  if (!backup.CreatedDir) WriteIndex(backup.Dir, std::nullopt);
  if (backup.CreatedDir) unlink((backup.Dir + "/" + BackupIndexName).c_str());
  UnlockDirectory(backup.Lock);
  if (backup.CreatedDir) rmdir(backup.Dir.c_str());
  return error;
}

}  // namespace

NumberedBackup::~NumberedBackup() {
  // A second name of a file that was never replaced would change with it.
  if (Made && Linked && !Settled) TakeBackBackup(*this);
  if (!Made) return;
  if (!Dropped.empty()) unlink(Dropped.c_str());
  RemoveBackupsPast(Dir, Stem, Backups.Keep);
}

int BackUpFile(NumberedBackup& backup, const std::string& target, std::string_view stem) {
  if (Backups.Keep <= 0 || Backups.ModuleDir.empty()) return 0;
  int from = -1;
  struct stat original;
  if (const int error = OpenOriginal(target, from, original)) return error;
  if (from < 0) return 0;  // nothing to keep
  const std::unique_ptr<int, void (*)(int*)> closeFrom(&from, [](int* fd) { close(*fd); });
  backup.Dir = BackupDirectory();
  const std::string& dir = backup.Dir;
  if (const int error = MakeBackupDirectory(dir, backup.CreatedDir)) return error;
  if (const int error = LockDirectory(backup.Lock, dir)) return LeaveNoTrace(backup, error);
  const std::string numberOne = dir + "/" + NumberedName(stem, 1);
  const std::string last = dir + "/" + NumberedName(stem, Backups.Keep);
  const std::string temp = RunCopyPath(numberOne, RunCopy::New), dropped = RunCopyPath(numberOne, RunCopy::Old);
  RemoveCopiesOfDeadRuns(numberOne);
  // A run killed before its replacement left number 1 a second name of the
  // file itself: the backup about to be made holds the same.
  struct stat one;
  if (lstat(numberOne.c_str(), &one) == 0 && one.st_dev == original.st_dev && one.st_ino == original.st_ino &&
      unlink(numberOne.c_str()) == 0)
    fstat(from, &original);
  if (const int error = KeepWhole(from, original, target, temp, backup.Linked)) return LeaveNoTrace(backup, error);
  int error = WriteIndex(dir, IndexLine{std::string(stem), KeyOf(temp), Backups.Run});
  // The oldest kept waits under a name of the run's own until the file is
  // in place.
  const bool drops = error == 0 && !KeyOf(last).empty();
  if (drops && StepRename(last, dropped) != 0) {
    NoteFailedFile(last, errno);
    error = DosErrorFromErrno(errno, IoDirection::Writing);
  }
  if (error == 0) error = MoveBackups(dir, stem, 1, Backups.Keep - 1, 1);
  if (error == 0 && StepRename(temp, numberOne) != 0) {
    NoteFailedFile(numberOne, errno);
    error = DosErrorFromErrno(errno, IoDirection::Writing);
    MoveBackups(dir, stem, 2, Backups.Keep, -1);
  }
  if (error != 0) {
    if (drops) static_cast<void>(rename(dropped.c_str(), last.c_str()));
    unlink(temp.c_str());
    return LeaveNoTrace(backup, error);
  }
  SyncDirectory(dir);
  backup.Made = true;
  backup.Stem = stem;
  backup.Dropped = drops ? dropped : "";
  return 0;
}

void SettleBackup(NumberedBackup& backup) {
  if (!backup.Made || !backup.Linked || backup.Settled) return;
  backup.Settled = true;
  const std::string numberOne = backup.Dir + "/" + NumberedName(backup.Stem, 1);
  utimensat(AT_FDCWD, numberOne.c_str(), nullptr, AT_SYMLINK_NOFOLLOW);
  if (WriteIndex(backup.Dir, IndexLine{backup.Stem, KeyOf(numberOne), Backups.Run}) == 0) SyncDirectory(backup.Dir);
}

void TakeBackBackup(NumberedBackup& backup) {
  if (!backup.Made) return;
  backup.Made = false;
  unlink((backup.Dir + "/" + NumberedName(backup.Stem, 1)).c_str());
  MoveBackups(backup.Dir, backup.Stem, 2, Backups.Keep, -1);
  if (!backup.Dropped.empty())
    static_cast<void>(
        rename(backup.Dropped.c_str(), (backup.Dir + "/" + NumberedName(backup.Stem, Backups.Keep)).c_str()));
  SyncDirectory(backup.Dir);
  LeaveNoTrace(backup, 0);
}

void KeepWrittenFile(const std::string& target, std::string_view stem) {
  if (Backups.Keep <= 0 || Backups.ModuleDir.empty() || DryRun.On) return;
  int from = -1;
  struct stat written;
  if (OpenOriginal(target, from, written) != 0 || from < 0) return;
  const std::unique_ptr<int, void (*)(int*)> closeFrom(&from, [](int* fd) { close(*fd); });
  const std::string dir = BackupDirectory();
  bool created = false;
  if (MakeBackupDirectory(dir, created) != 0) return;
  DirectoryLock lock;
  if (LockDirectory(lock, dir) != 0) return;
  const std::string numberZero = dir + "/" + NumberedName(stem, 0);
  const std::string temp = RunCopyPath(numberZero, RunCopy::New);
  RemoveCopiesOfDeadRuns(numberZero);
  // A copy that cannot be made leaves none: an old one would mislead.
  if (CopyWhole(from, written, temp) != 0 ||
      WriteIndex(dir, IndexLine{std::string(stem), KeyOf(temp), Backups.Run}) != 0 ||
      StepRename(temp, numberZero) != 0) {
    unlink(temp.c_str());
    unlink(numberZero.c_str());
    return;
  }
  SyncDirectory(dir);
}

BackupList ListBackups(std::string_view stem) {
  BackupList list;
  const std::string dir = BackupDirectory();
  std::vector<std::string> names;
  if ((list.Error = NamesIn(dir, names)) != 0) return list;
  const std::vector<IndexLine> index = ReadIndex(dir);
  for (const std::string& name : names) {
    const int number = NumberOf(name, stem);
    struct stat info;
    const std::string path = (dir + "/").append(name);
    if (number < 0 || lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    BackupEntry entry{number, path, info.st_size, info.st_mtime, {}};
    for (const IndexLine& line : index)
      if (line.Stem == stem && line.Key == KeyOf(info)) entry.Run = line.Run;
    list.Entries.push_back(entry);
  }
  std::sort(list.Entries.begin(), list.Entries.end(),
            [](const BackupEntry& a, const BackupEntry& b) { return a.Number < b.Number; });
  return list;
}
