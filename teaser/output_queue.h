#pragma once
// The bytes of a frame on their way to a terminal that may take them in
// parts: what it has not taken yet waits here, and a frame is skipped
// while any of it does.
#include <cstddef>
#include <string>

struct OutputQueue {
  std::string Bytes;
  size_t Sent = 0;

  size_t Unsent() const { return Bytes.size() - Sent; }
  void Clear() {
    Bytes.clear();
    Sent = 0;
  }
};

struct LinkPace;

// Writes to fd (non-blocking) what it takes now, telling the link's pace
// what was taken and whether the kernel's queue was full; false when the
// terminal is gone.
bool SendQueued(OutputQueue& queue, int fd, LinkPace& pace);
