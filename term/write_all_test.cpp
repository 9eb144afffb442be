/*
 * Uses a small pipe in place of a terminal: filling it gives the full queue, closing its reader
 * the gone terminal, and leaving it unread the stalled one. What is read back is compared with a
 * pattern, so lost, repeated or misplaced bytes show.
 */
#include "term/write_all.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>
#include <thread>

namespace {

struct Pipe {
  int Read = -1, Write = -1;
  Pipe() {
    int ends[2];
    EXPECT_EQ(pipe2(ends, O_CLOEXEC), 0);
    Read = ends[0];
    Write = ends[1];
    fcntl(Write, F_SETPIPE_SZ, 4096);
  }
  ~Pipe() {
    if (Read >= 0) close(Read);
    if (Write >= 0) close(Write);
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  size_t Capacity() const { return static_cast<size_t>(fcntl(Write, F_GETPIPE_SZ)); }
  // Reads until the pipe is empty if the reading end does not block, otherwise until the writing
  // end is closed.
  std::string Drain() const {
    std::string got;
    char chunk[65536];
    for (ssize_t n; (n = read(Read, chunk, sizeof chunk)) > 0;) got.append(chunk, static_cast<size_t>(n));
    return got;
  }
};

std::string Pattern(size_t size) {
  std::string bytes(size, '\0');
  // 23 does not divide the pipe's size, so blocks differ: byte 0 is 'a', byte 4096 is 'c' (4096 %
  // 23 = 2).
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + i % 23);
  return bytes;
}

bool Ending() { return true; }
bool NotEnding() { return false; }

TEST(WriteAllTest, WhatFitsStopsAtAFullQueueAndGoesOnWhereItStopped) {
  Pipe pipe;
  fcntl(pipe.Write, F_SETFL, O_NONBLOCK);
  fcntl(pipe.Read, F_SETFL, O_NONBLOCK);
  // Needs several rounds: with 4096 bytes of room, 12388 bytes take four fills.
  const std::string bytes = Pattern(3 * pipe.Capacity() + 100);
  size_t done = 0, reported = 0;
  const auto taken = [&reported](size_t n) { reported += n; };
  std::string got;
  EXPECT_EQ(WriteWhatFits(pipe.Write, bytes, done, taken), WriteEnd::Full);
  EXPECT_EQ(done, pipe.Capacity());
  for (WriteEnd end = WriteEnd::Full; end == WriteEnd::Full;) {
    got += pipe.Drain();
    end = WriteWhatFits(pipe.Write, bytes, done, taken);
    ASSERT_NE(end, WriteEnd::Gone);
  }
  got += pipe.Drain();
  EXPECT_EQ(done, bytes.size());
  EXPECT_EQ(reported, bytes.size());
  EXPECT_EQ(got, bytes);
}

TEST(WriteAllTest, WhatFitsFindsAReaderGone) {
  Pipe pipe;
  close(pipe.Read);
  // Keeps the destructor from closing the descriptor again.
  pipe.Read = -1;
  struct sigaction ignore = {}, before = {};
  ignore.sa_handler = SIG_IGN;
  // By default SIGPIPE would end the test before write could return its error.
  sigaction(SIGPIPE, &ignore, &before);
  size_t done = 0;
  EXPECT_EQ(WriteWhatFits(pipe.Write, "bytes", done), WriteEnd::Gone);
  EXPECT_EQ(done, 0U);
  sigaction(SIGPIPE, &before, nullptr);
}

TEST(WriteAllTest, AllOfALongWriteReachesASlowReaderAndTheModeIsPutBack) {
  Pipe pipe;
  // Far more than the pipe holds, so the write has to wait for the reader.
  const std::string bytes = Pattern(1 << 20);
  std::string got;
  std::thread reader([&] { got = pipe.Drain(); });
  WriteAll(pipe.Write, bytes, NotEnding);
  EXPECT_EQ(fcntl(pipe.Write, F_GETFL) & O_NONBLOCK, 0);
  // The reader's loop ends only when this end is closed, so this comes before the join.
  close(pipe.Write);
  pipe.Write = -1;
  reader.join();
  EXPECT_EQ(got, bytes);
}

// Last: the bound, once passed, holds for every ending write after it.
TEST(WriteAllTest, OnceEndingAQueueThatTakesNothingIsGivenUp) {
  Pipe pipe;
  fcntl(pipe.Read, F_SETFL, O_NONBLOCK);
  const std::string bytes = Pattern(4 * pipe.Capacity());
  WriteAll(pipe.Write, bytes, Ending);
  // With nobody reading, exactly one pipeful got through.
  EXPECT_EQ(pipe.Drain(), bytes.substr(0, pipe.Capacity()));
}

}  // namespace
