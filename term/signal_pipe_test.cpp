/*
 * Raises real signals in the test's own process and checks the notes, the order in the pipe and
 * the errno left behind. Each raise returns only after its handler has run, so the order is
 * certain.
 */
#include "term/signal_pipe.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <cerrno>
#include <vector>

namespace {

std::vector<int> Noted;
void Note(int signalNumber) {
  Noted.push_back(signalNumber);
  errno = EINVAL;  // a note may touch errno: the handler keeps the program's
}

bool Readable(int fd) {
  pollfd in = {fd, POLLIN, 0};
  return poll(&in, 1, 0) == 1 && (in.revents & POLLIN);
}

TEST(SignalPipeTest, ASignalIsNotedAndItsNumberWaitsInThePipeInOrder) {
  ASSERT_TRUE(OpenSignalPipe());
  ASSERT_TRUE(OpenSignalPipe());  // once only: the same pipe
  const int fd = SignalPipeFd();
  ASSERT_GE(fd, 0);
  // The pipe is shared by the whole process and may hold earlier numbers.
  TakeSignalsFromPipe();
  const int realTime = SIGRTMAX;
  struct sigaction before[3];
  CatchIntoPipe(SIGUSR1, Note, 0, &before[0]);
  CatchIntoPipe(SIGUSR2, nullptr, SA_RESTART, &before[1]);
  CatchIntoPipe(realTime, Note, 0, &before[2]);
  Noted.clear();
  EXPECT_FALSE(Readable(fd));
  errno = 0;
  int failed = raise(SIGUSR2);
  failed |= raise(SIGUSR1);
  failed |= raise(realTime);
  // Kept at once, before the checks can change errno.
  const int errnoAfter = errno;
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(errnoAfter, 0);
  EXPECT_TRUE(Readable(fd));
  EXPECT_EQ(TakeSignalsFromPipe(), (std::vector<int>{SIGUSR2, SIGUSR1, realTime}));
  // SIGUSR2 has no note, yet its number was in the pipe.
  EXPECT_EQ(Noted, (std::vector<int>{SIGUSR1, realTime}));
  EXPECT_FALSE(Readable(fd));
  EXPECT_TRUE(TakeSignalsFromPipe().empty());
  sigaction(SIGUSR1, &before[0], nullptr);
  sigaction(SIGUSR2, &before[1], nullptr);
  sigaction(realTime, &before[2], nullptr);
}

}  // namespace
