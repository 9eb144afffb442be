#include "dos/source_watch.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <string>

namespace {

// An installer writes the entry it opened the file for at once: 20 ms
// after the rename, the old file gets no more.
constexpr int LateAppendChecks = 4;
constexpr long LateAppendPauseNs = 5'000'000;

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// The old file's bytes from `from` to its end, appended to path in one write.
off_t AppendTail(int oldFd, off_t from, const std::string& path) {
  struct stat now;
  if (fstat(oldFd, &now) != 0 || now.st_size <= from) return from;
  std::string tail(static_cast<size_t>(now.st_size - from), '\0');
  const ssize_t got = pread(oldFd, tail.data(), tail.size(), from);
  if (got <= 0) return from;
  const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return from;
  const ssize_t written = write(fd, tail.data(), static_cast<size_t>(got));
  close(fd);
  return written > 0 ? from + written : from;
}

}  // namespace

SourceWatch::~SourceWatch() {
  if (Fd >= 0) close(Fd);
}

void WatchSource(SourceWatch& watch, int fd) {
  struct stat info;
  if (fstat(fd, &info) != 0) return;
  watch.Read = info;
  if (watch.Fd >= 0) close(watch.Fd);
  watch.Fd = fcntl(fd, F_DUPFD_CLOEXEC, 0);
}

bool SameFileState(const struct stat& then, const struct stat& now) {
  return now.st_dev == then.st_dev && now.st_ino == then.st_ino && now.st_size == then.st_size &&
         SameTime(now.st_mtim, then.st_mtim);
}

bool SourceUnchanged(const SourceWatch& watch, const std::string& path) {
  if (!watch.Read) return true;
  struct stat now;
  return stat(path.c_str(), &now) == 0 && SameFileState(*watch.Read, now);
}

void KeepLateAppends(SourceWatch& watch, const std::string& path) {
  if (!watch.Read || watch.Fd < 0) return;
  off_t kept = watch.Read->st_size;
  for (int check = 0; check < LateAppendChecks; ++check) {
    kept = AppendTail(watch.Fd, kept, path);
    const timespec pause = {0, LateAppendPauseNs};
    nanosleep(&pause, nullptr);
  }
  AppendTail(watch.Fd, kept, path);
  close(watch.Fd);
  watch.Fd = -1;
}
