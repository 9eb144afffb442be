#include "dos/file_ops.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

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

}  // namespace

void InjectFileFault(FileOp op, int nth, int err, int count) { Faults[static_cast<int>(op)] = Fault{nth, err, count}; }

void ClearFileFaults() {
  for (Fault& fault : Faults) fault = Fault{};
}

int SysOpen(const char* path, int flags, mode_t mode) {
  if (Fails(FileOp::Open)) return -1;
  int fd;
  do fd = open(path, flags | O_CLOEXEC, mode);
  while (fd < 0 && errno == EINTR);
  return fd;
}

ssize_t SysRead(int fd, void* buffer, size_t count) {
  if (Fails(FileOp::Read)) return -1;
  ssize_t n;
  do n = read(fd, buffer, count);
  while (n < 0 && errno == EINTR);
  return n;
}

bool SysWriteAll(int fd, const void* buffer, size_t count, size_t* written) {
  if (written) *written = 0;
  if (Fails(FileOp::Write)) return false;
  auto bytes = static_cast<const char*>(buffer);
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

int SysFsync(int fd) {
  if (Fails(FileOp::Flush)) return -1;
  return fsync(fd);
}

int SysClose(int fd) {
  if (Fails(FileOp::Close)) {
    const int err = errno;
    close(fd);  // the descriptor is gone either way
    errno = err;
    return -1;
  }
  return close(fd);
}

int SysRename(const char* from, const char* to) {
  if (Fails(FileOp::Rename)) return -1;
  return rename(from, to);
}

int SysTruncate(int fd, off_t length) {
  if (Fails(FileOp::Truncate)) return -1;
  return ftruncate(fd, length);
}

int SysStat(const char* path, struct stat& info) {
  if (Fails(FileOp::LookUp)) return -1;
  return stat(path, &info);
}

int SysLstat(const char* path, struct stat& info) {
  if (Fails(FileOp::LookUp)) return -1;
  return lstat(path, &info);
}
