/*
 * Runs the wait for the foreground inside a real session on a pseudo-terminal, since it depends on
 * process groups the test's own process may not have. The test forks a session leader that plays
 * the shell, the leader forks the job, and an orphaned job forks once more. The job's answer and
 * its count of stops come back as two bytes through one pipe; a second pipe holds the leader alive
 * until the test has read them.
 */
#include "term/job_control.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace {

int Stops = 0;
int Terminal = -1;
bool Always() { return true; }
bool Never() { return false; }
// The stop of a job that its shell then brings to the foreground.
void StoppedAndBroughtForward(int signalNumber) {
  ++Stops;
  // Still in the background here, the job would itself get SIGTTOU from tcsetpgrp, so the signal
  // is blocked around it.
  if (signalNumber == SIGTTOU) WithoutTtou([] { tcsetpgrp(Terminal, getpgrp()); });
}

// The process has ended: a zombie, or gone.
bool Ended(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The name in brackets may hold a bracket or space itself, so the last one counts: "7 (a) b) Z
  // 1" is a zombie. A file that cannot be read leaves no text, which means gone.
  const size_t name = text.rfind(')');
  return name == std::string::npos || text.compare(name, 3, ") Z") == 0;
}

struct Waited {
  int Answer = -1;
  int Stops = -1;
};

// In a job of its own in the background of a pseudo-terminal, whose shell
// (the session's leader) waits meanwhile; orphaned, its parent gone.
void RunTheJob(const std::string& terminal, bool orphaned, bool (*endAsked)(), int report) {
  setpgid(0, 0);
  if (orphaned) {
    const pid_t parent = getpid();
    // The child stays in the group whose first process ends here, and is left with no parent in
    // this session.
    if (fork() != 0) _exit(0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!Ended(parent) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  Terminal = open(terminal.c_str(), O_RDWR | O_NOCTTY);
  const Foreground answer = WaitForForeground(Terminal, endAsked, StoppedAndBroughtForward);
  const unsigned char out[2] = {static_cast<unsigned char>(answer), static_cast<unsigned char>(Stops)};
  [[maybe_unused]] const ssize_t written = write(report, out, sizeof out);
  _exit(0);
}

Waited WaitInTheBackground(bool orphaned, bool (*endAsked)()) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  EXPECT_GE(master, 0);
  EXPECT_EQ(grantpt(master), 0);
  EXPECT_EQ(unlockpt(master), 0);
  const std::string terminal = ptsname(master);
  int report[2], done[2];
  EXPECT_EQ(pipe(report), 0);
  EXPECT_EQ(pipe(done), 0);
  const pid_t leader = fork();
  if (leader == 0) {
    // Closed before the job is forked, so that only the test holds the writing end and its close
    // ends the read below.
    close(done[1]);
    setsid();
    const int controlling = open(terminal.c_str(), O_RDWR);
    if (fork() == 0) RunTheJob(terminal, orphaned, endAsked, report[1]);
    char byte;
    [[maybe_unused]] const ssize_t got = read(done[0], &byte, 1);
    close(controlling);
    _exit(0);
  }
  close(report[1]);
  close(done[0]);
  Waited waited;
  unsigned char in[2];
  pollfd ready = {report[0], POLLIN, 0};
  // Without a full answer within ten seconds both fields stay -1, which no case expects.
  if (poll(&ready, 1, 10'000) == 1 && read(report[0], in, sizeof in) == 2) waited = {in[0], in[1]};
  // Must come before waitpid: the leader exits only once this end is closed.
  close(done[1]);
  close(report[0]);
  waitpid(leader, nullptr, 0);
  close(master);
  return waited;
}

TEST(JobControlTest, TheWaitForTheForeground) {
  struct Case {
    const char* What;
    bool Orphaned;
    bool (*EndAsked)();
    Foreground Answer;
    int Stops;
  };
  for (const Case& each : {
           Case{"brought forward by its shell", false, Never, Foreground::Reached, 1},
           Case{"an end asked for meanwhile", false, Always, Foreground::EndAsked, 0},
           Case{"orphaned, no shell to bring it", true, Never, Foreground::NoShell, 0},
       }) {
    const Waited waited = WaitInTheBackground(each.Orphaned, each.EndAsked);
    EXPECT_EQ(waited.Answer, static_cast<int>(each.Answer)) << each.What;
    EXPECT_EQ(waited.Stops, each.Stops) << each.What;
  }
}

TEST(JobControlTest, NoTerminalNoWait) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  Stops = 0;
  // Always would give EndAsked if the wait were entered, so Reached shows that a pipe is passed
  // over first.
  EXPECT_EQ(WaitForForeground(ends[0], Always, StoppedAndBroughtForward), Foreground::Reached);
  EXPECT_EQ(Stops, 0);
  close(ends[0]);
  close(ends[1]);
}

}  // namespace
