#pragma once
// The bytes of a frame on their way to a terminal that may take them in
// parts: what it has not taken yet waits here, and a frame is skipped
// while any of it does.
#include <cstddef>
#include <string>
#include <string_view>

struct OutputQueue {
  std::string Bytes;
  size_t Sent = 0;

  size_t Unsent() const { return Bytes.size() - Sent; }
  std::string_view Rest() const { return std::string_view(Bytes).substr(Sent); }
  void Clear() {
    Bytes.clear();
    Sent = 0;
  }
};

// Writes to fd (non-blocking) what it takes now; false when it is gone.
bool SendQueued(OutputQueue& queue, int fd);
