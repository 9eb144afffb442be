/*
 * Gathers a file chunk by chunk until a read returns zero or fails; bytes read before a failure
 * stay in the result.
 */
#include "dos/whole_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "dos/dos_error.h"
#include "dos/file_ops.h"

int ReadWholeFile(const std::string& path, int flags, std::string& bytes, bool& absent) {
  bytes.clear();
  absent = false;
  // With O_NONBLOCK, opening a FIFO that has no writer does not wait.
  const int fd = SysOpen(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | flags);
  if (fd < 0) {
    absent = errno == ENOENT;
    return absent ? 0 : DosErrorOfOpen(errno, path, IoDirection::Reading);
  }
  char chunk[64 * 1024];
  ssize_t n = 0;
  while ((n = SysRead(fd, chunk, sizeof chunk)) > 0) bytes.append(chunk, static_cast<size_t>(n));
  // Saved before close, which may overwrite errno.
  const int err = errno;
  close(fd);
  return n < 0 ? DosErrorFromErrno(err, IoDirection::Reading) : 0;
}
