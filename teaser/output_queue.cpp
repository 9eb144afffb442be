#include "output_queue.h"

#include "link_pace.h"
#include "term/write_all.h"

bool SendQueued(OutputQueue& queue, int fd, LinkPace& pace) {
  const WriteEnd end =
      WriteWhatFits(fd, queue.Bytes, queue.Sent, [&pace](size_t bytes) { NoteTaken(pace, bytes, PaceClock::now()); });
  if (end == WriteEnd::Full) NoteFull(pace, PaceClock::now());
  if (end == WriteEnd::Done) queue.Clear();
  return end != WriteEnd::Gone;
}
