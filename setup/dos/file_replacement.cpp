#include "dos/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>

#include "dos/dos_error.h"
#include "dos/dos_path.h"
#include "dos/file_ops.h"

namespace {

constexpr size_t WriteChunk = 64 * 1024;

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

std::string ParentOf(const std::string& path) {
  const auto parent = std::filesystem::path(path).parent_path().string();
  return parent.empty() ? "." : parent;
}

// The file a write must replace: a symbolic link is followed so that the
// link survives.
std::string ReplacementTarget(std::string_view dosPath) {
  std::string path = ResolveDosPath(dosPath);
  char real[PATH_MAX];
  struct stat info;
  if (lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode) && realpath(path.c_str(), real)) path = real;
  return path;
}

mode_t NewFileMode(const std::string& target) {
  struct stat info;
  if (stat(target.c_str(), &info) == 0) return info.st_mode & 07777;
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

bool FlushPending(FileReplacement& file) {
  if (file.Pending.empty()) return true;
  const bool written = SysWriteAll(file.Fd, file.Pending.data(), file.Pending.size());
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

}  // namespace

FileReplacement::~FileReplacement() { AbandonReplacement(*this); }

int BeginReplacement(FileReplacement& file, std::string_view dosPath, std::string_view tempDosPath) {
  file.TargetPath = ReplacementTarget(dosPath);
  file.Pending.clear();
  const mode_t mode = NewFileMode(file.TargetPath);
  if (tempDosPath.empty()) {
    static unsigned serial = 0;
    file.TempPath = file.TargetPath + ".new-" + std::to_string(getpid()) + "-" + std::to_string(++serial);
  } else {
    // A leftover is replaced, never written through: a symbolic link under
    // the temporary name must not lead the copy into another file.
    file.TempPath = ResolveDosPath(tempDosPath);
    unlink(file.TempPath.c_str());
  }
  file.Fd = SysOpen(file.TempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL, mode);
  if (file.Fd < 0) {
    Note(file, DosErrorOfOpen(errno, file.TempPath, IoDirection::Writing));
    file.TempPath.clear();
    return file.Error;
  }
  fchmod(file.Fd, mode);
  return 0;
}

int WriteTextBytes(FileReplacement& file, std::string_view bytes) {
  if (file.Fd < 0 || file.Error != 0) return file.Error;
  file.Pending += bytes;
  if (file.Pending.size() >= WriteChunk && !FlushPending(file)) return Discard(file);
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

int PutReplacementInPlace(FileReplacement& file) {
  if (file.Error != 0) return file.Error;
  if (SysRename(file.TempPath.c_str(), file.TargetPath.c_str()) != 0) {
    NoteErrno(file);
    return Discard(file);
  }
  file.TempPath.clear();
  SyncDirectory(ParentOf(file.TargetPath));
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
  FileReplacement file;
  BeginReplacement(file, dosPath);
  for (const std::string& line : lines) WriteTextLine(file, line);
  return CommitReplacement(file);
}
