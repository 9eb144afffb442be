#include "term/write_all.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "term/end_signals.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto EndingWrites = std::chrono::milliseconds(500);

// Every signal but those of a fault, which cannot wait.
sigset_t WaitableSignals() {
  sigset_t set;
  sigfillset(&set);
  for (const int fault : FaultSignals()) sigdelset(&set, fault);
  return set;
}

// Waits for room at fd with the signals let in, so that one that came
// before the wait ends it at once; false once the end's bound has passed
// or the terminal has hung up.
bool WaitForRoom(int fd, const sigset_t& open, bool ending, Clock::time_point& giveUpAt) {
  timespec timeout = {};
  if (ending) {
    const Clock::time_point now = Clock::now();
    if (giveUpAt == Clock::time_point::max()) giveUpAt = now + EndingWrites;
    if (now >= giveUpAt) return false;
    const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(giveUpAt - now).count();
    timeout = {static_cast<time_t>(left / 1'000'000'000), static_cast<long>(left % 1'000'000'000)};
  }
  pollfd out = {fd, POLLOUT, 0};
  if (ppoll(&out, 1, ending ? &timeout : nullptr, &open) < 0 && errno != EINTR) return false;
  return (out.revents & (POLLERR | POLLHUP | POLLNVAL)) == 0;
}

}  // namespace

WriteEnd WriteWhatFits(int fd, std::string_view bytes, size_t& done, const std::function<void(size_t)>& taken) {
  while (done < bytes.size()) {
    const ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return WriteEnd::Full;
    if (written <= 0) return WriteEnd::Gone;
    done += static_cast<size_t>(written);
    if (taken) taken(static_cast<size_t>(written));
  }
  return WriteEnd::Done;
}

void WriteAll(int fd, std::string_view bytes, bool (*ending)()) {
  static Clock::time_point giveUpAt = Clock::time_point::max();
  const sigset_t held = WaitableSignals();
  sigset_t open;
  sigprocmask(SIG_BLOCK, &held, &open);
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  size_t done = 0;
  while (WriteWhatFits(fd, bytes, done) == WriteEnd::Full && WaitForRoom(fd, open, ending(), giveUpAt)) {
  }
  if (flags >= 0) fcntl(fd, F_SETFL, flags);
  sigprocmask(SIG_SETMASK, &open, nullptr);
}
