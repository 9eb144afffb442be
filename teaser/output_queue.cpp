#include "output_queue.h"

#include <unistd.h>

#include <cerrno>

bool SendQueued(OutputQueue& queue, int fd) {
  while (queue.Unsent() > 0) {
    const ssize_t done = write(fd, queue.Bytes.data() + queue.Sent, queue.Unsent());
    if (done < 0 && errno == EINTR) continue;
    if (done < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    if (done <= 0) return false;
    queue.Sent += static_cast<size_t>(done);
  }
  queue.Clear();
  return true;
}
