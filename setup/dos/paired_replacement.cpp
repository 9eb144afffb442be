#include "dos/paired_replacement.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <utility>

#include "dos/dos_error.h"
#include "dos/file_ops.h"
#include "dos/run_copies.h"

namespace {

// The old bytes of the file at target, byte for byte, in a finished copy
// beside it with the file's mode and owner; absent when there is no file.
int KeepOldBytes(const FileReplacement& file, FileReplacement& old, bool& absent) {
  absent = false;
  const std::string& target = file.TargetPath;
  const int fd = SysOpen(target.c_str(), O_RDONLY | O_NONBLOCK);
  const int err = errno;
  if (fd < 0) {
    absent = err == ENOENT;
    return absent ? 0 : DosErrorOfOpen(err, target, IoDirection::Reading);
  }
  const std::filesystem::path path(target);
  const std::string copyName = std::filesystem::path(RunCopyPath(target, RunCopy::Old)).filename().string();
  int error = BeginReplacement(old, DosFileName(DirectoryOf(target), path.filename().string()), copyName);
  char chunk[16 * 1024];
  ssize_t n = 0;
  while (error == 0 && (n = SysRead(fd, chunk, sizeof chunk)) > 0) error = WriteTextBytes(old, {chunk, size_t(n)});
  if (error == 0 && n < 0) error = DosErrorFromErrno(errno, IoDirection::Reading);
  close(fd);
  if (error != 0) {
    AbandonReplacement(old);
    return error;
  }
  return FinishReplacementCopy(old);
}

// Where there was no file before: the new one goes again.
bool RemoveNewFile(const FileReplacement& file) { return unlink(file.TargetPath.c_str()) == 0; }

}  // namespace

PairOutcome PutBothInPlace(FileReplacement& first, FileReplacement& second) {
  PairOutcome outcome;
  FileReplacement old;  // abandoned on the way out unless put back
  bool absent = false;
  if ((outcome.Error = KeepOldBytes(first, old, absent)) != 0) return outcome;
  // The first file as written is kept only once both are in place.
  const bool keepFirst = std::exchange(first.KeepWritten, false);
  if ((outcome.Error = PutReplacementInPlace(first)) != 0) return outcome;
  if ((outcome.Error = PutReplacementInPlace(second)) == 0) {
    if (keepFirst) KeepWrittenFile(first.TargetPath, first.BackupStem);
    return outcome;
  }
  outcome.SecondFailed = true;
  const bool putBack = absent ? RemoveNewFile(first) : PutReplacementInPlace(old) == 0;
  outcome.FirstChanged = !putBack;
  if (keepFirst && outcome.FirstChanged) KeepWrittenFile(first.TargetPath, first.BackupStem);
  if (putBack) TakeBackBackup(first.Backup);  // its file is as it was
  return outcome;
}
