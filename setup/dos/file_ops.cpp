#include "dos/file_ops.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "dos/dos_error.h"

namespace {

struct Fault {
  int Countdown = 0;  // 0: none planned
  int Err = 0;
  int Count = 0;  // the failing calls from the planned one on
};

Fault Faults[static_cast<int>(FileOp::Count)];

bool Fails(FileOp op) {
  Fault& fault = Faults[static_cast<int>(op)];
  if (fault.Countdown == 0 || --fault.Countdown != 0) return false;
  if (--fault.Count > 0) fault.Countdown = 1;
  errno = fault.Err;
  return true;
}

// A failed call names its file for the run-time error's report; errno
// stays as the failure left it.
void NoteFailure(const std::string& name) {
  const int err = errno;
  NoteFailedFile(name, err);
  errno = err;
}

}  // namespace

void InjectFileFault(FileOp op, int nth, int err, int count) { Faults[static_cast<int>(op)] = Fault{nth, err, count}; }

bool FaultDue(FileOp op) { return Fails(op); }

void ClearFileFaults() {
  for (Fault& fault : Faults) fault = Fault{};
}

int SysOpen(const char* path, int flags, mode_t mode) {
  int fd = -1;
  if (!Fails(FileOp::Open)) {
    do fd = open(path, flags | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
  }
  if (fd < 0) NoteFailure(path);
  return fd;
}

ssize_t SysRead(int fd, void* buffer, size_t count) {
  ssize_t n = -1;
  if (!Fails(FileOp::Read)) {
    do n = read(fd, buffer, count);
    while (n < 0 && errno == EINTR);
  }
  if (n < 0) NoteFailure(OpenFileName(fd));
  return n;
}

namespace {

bool WriteAll(int fd, const char* bytes, size_t count, size_t* written) {
  if (written) *written = 0;
  if (Fails(FileOp::Write)) return false;
  while (count > 0) {
    const ssize_t n = write(fd, bytes, count);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      errno = ENOSPC;
      return false;
    }
    bytes += n;
    count -= static_cast<size_t>(n);
    if (written) *written += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool SysWriteAll(int fd, const void* buffer, size_t count, size_t* written) {
  const bool whole = WriteAll(fd, static_cast<const char*>(buffer), count, written);
  if (!whole) NoteFailure(OpenFileName(fd));
  return whole;
}

namespace {

// What a kernel that cannot copy between these two files answers: the
// bytes then go through a buffer. An I/O error goes that way too, so that
// the read or the write that meets it tells which side failed.
bool CopyByReadAndWrite(int in, off_t from, int out, size_t count, size_t& copied, bool& readFailed) {
  char chunk[64 * 1024];
  while (copied < count) {
    ssize_t n = -1;
    if (!Fails(FileOp::Read)) {
      do n = pread(in, chunk, std::min(sizeof chunk, count - copied), from + static_cast<off_t>(copied));
      while (n < 0 && errno == EINTR);
    }
    if (n < 0) {
      NoteFailure(OpenFileName(in));
      readFailed = true;
      return false;
    }
    if (n == 0) return true;
    if (!SysWriteAll(out, chunk, static_cast<size_t>(n))) return false;
    copied += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool SysCopyRange(int in, off_t from, int out, size_t count, size_t& copied, bool& readFailed) {
  copied = 0;
  readFailed = false;
  while (copied < count) {
    if (Fails(FileOp::Read)) {
      NoteFailure(OpenFileName(in));
      readFailed = true;
      return false;
    }
    if (Fails(FileOp::Write)) {
      NoteFailure(OpenFileName(out));
      return false;
    }
    loff_t at = from + static_cast<off_t>(copied);
    const ssize_t n = copy_file_range(in, &at, out, nullptr, count - copied, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return CopyByReadAndWrite(in, from, out, count, copied, readFailed);
    if (n == 0) return true;
    copied += static_cast<size_t>(n);
  }
  return true;
}

int SysFsync(int fd) {
  const int result = Fails(FileOp::Flush) ? -1 : fsync(fd);
  if (result != 0) NoteFailure(OpenFileName(fd));
  return result;
}

int SysClose(int fd) {
  // Named while the descriptor still stands for the file: it is gone after
  // close, failed or not.
  const std::string name = OpenFileName(fd);
  const bool injected = Fails(FileOp::Close);
  const int err = errno;
  const int result = close(fd);
  if (!injected && result == 0) return 0;
  if (injected) errno = err;
  NoteFailure(name);
  return -1;
}

int SysRename(const char* from, const char* to) {
  const int result = Fails(FileOp::Rename) ? -1 : rename(from, to);
  if (result != 0) NoteFailure(to);
  return result;
}

int SysTruncate(int fd, off_t length) {
  const int result = Fails(FileOp::Truncate) ? -1 : ftruncate(fd, length);
  if (result != 0) NoteFailure(OpenFileName(fd));
  return result;
}

int SysStat(const char* path, struct stat& info) {
  if (Fails(FileOp::LookUp)) return -1;
  return stat(path, &info);
}

int SysLstat(const char* path, struct stat& info) {
  if (Fails(FileOp::LookUp)) return -1;
  return lstat(path, &info);
}

DIR* SysOpenDir(const char* path) {
  if (Fails(FileOp::List)) return nullptr;
  return opendir(path);
}

dirent* SysReadDir(DIR* dir) {
  if (Fails(FileOp::List)) return nullptr;
  errno = 0;
  return readdir(dir);
}
