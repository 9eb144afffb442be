#include "output_queue.h"

#include <unistd.h>

#include <cerrno>

#include "link_pace.h"

bool SendQueued(OutputQueue& queue, int fd, LinkPace& pace) {
  while (queue.Unsent() > 0) {
    const ssize_t done = write(fd, queue.Bytes.data() + queue.Sent, queue.Unsent());
    if (done < 0 && errno == EINTR) continue;
    if (done < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      NoteFull(pace, PaceClock::now());
      return true;
    }
    if (done <= 0) return false;
    queue.Sent += static_cast<size_t>(done);
    NoteTaken(pace, static_cast<size_t>(done), PaceClock::now());
  }
  queue.Clear();
  return true;
}
