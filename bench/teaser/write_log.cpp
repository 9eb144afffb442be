// Preloaded into the teaser by the throttled-link rows of teaser_bench: every
// write to a terminal is logged as it returns, with the time, the bytes asked
// for and the bytes taken, to the file that TEASER_WRITE_LOG names. From the
// log the bench tells where each frame starts and ends in the output.
#include "write_log.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>

namespace {

using WriteFunction = ssize_t (*)(int, const void*, size_t);

WriteFunction RealWrite() {
  static const WriteFunction real = reinterpret_cast<WriteFunction>(dlsym(RTLD_NEXT, "write"));
  return real;
}

int LogFd() {
  static const int fd = [] {
    const char* path = std::getenv("TEASER_WRITE_LOG");
    return path ? open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600) : -1;
  }();
  return fd;
}

}  // namespace

extern "C" ssize_t write(int fd, const void* bytes, size_t count) {
  const ssize_t result = RealWrite()(fd, bytes, count);
  const int err = errno;
  const int log = LogFd();
  if (log >= 0 && fd != log && isatty(fd)) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const WriteRecord record{static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec,
                             static_cast<int64_t>(count), static_cast<int64_t>(result)};
    RealWrite()(log, &record, sizeof record);
  }
  errno = err;
  return result;
}
