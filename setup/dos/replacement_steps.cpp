#include "dos/replacement_steps.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "dos/dos_error.h"
#include "dos/file_ops.h"

namespace {

int Fail(FileReplacement& file) {
  const int error = DosErrorFromErrno(errno, IoDirection::Writing);
  if (file.Error == 0) file.Error = error;
  unlink(file.TempPath.c_str());
  if (!file.Location.empty()) RunTimeError(error, file.Location);
  return file.Error;
}

void SyncDirectoryOf(const std::string& path) {
  const std::string parent = std::filesystem::path(path).parent_path().string();
  const std::string dir = parent.empty() ? "." : parent;
  const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

int FinishReplacementCopy(FileReplacement& file) {
  if (file.Fd < 0) {
    if (file.Error == 0) errno = EBADF;
    return Fail(file);
  }
  const int fd = file.Fd;
  file.Fd = -1;
  bool ok = file.Error == 0;
  if (ok && !file.Pending.empty()) ok = SysWriteAll(fd, file.Pending.data(), file.Pending.size());
  file.Pending.clear();
  if (ok) ok = SysFsync(fd) == 0;
  const int err = errno;
  if (SysClose(fd) != 0 && ok) return Fail(file);
  errno = err;
  return ok ? 0 : Fail(file);
}

int PutReplacementInPlace(FileReplacement& file) {
  if (file.Error != 0) return file.Error;
  if (SysRename(file.TempPath.c_str(), file.TargetPath.c_str()) != 0) return Fail(file);
  SyncDirectoryOf(file.TargetPath);
  return 0;
}
