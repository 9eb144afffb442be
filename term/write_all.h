#pragma once
// Writing to a terminal that may take bytes slowly, in parts or not at all.
#include <cstddef>
#include <functional>
#include <string_view>

enum class WriteEnd {
  Done,  // all of it taken
  Full,  // the kernel's queue is full, with bytes left
  Gone,  // the terminal takes nothing any more
};

// Writes bytes from done on to fd, which does not block, as far as it
// takes them now, across interruptions; taken(n) after each write that
// took n bytes.
WriteEnd WriteWhatFits(int fd, std::string_view bytes, size_t& done,
                       const std::function<void(size_t)>& taken = nullptr);

// Writes all of bytes without blocking, the signals held back but in the
// wait for room, so that one that comes at any moment ends the wait. Gives
// up on a terminal that is gone, and once ending() says an end is on its
// way (a break, an end signal), on one that takes nothing within half a
// second: a stalled session or Scroll Lock may not keep the program from
// ending. The half second is one for every write from then on.
void WriteAll(int fd, std::string_view bytes, bool (*ending)());
