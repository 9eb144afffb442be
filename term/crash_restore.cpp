#include "term/crash_restore.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "term/job_control.h"

namespace {

// Filled outside the handler, which may not allocate; Armed last, so that
// a fault sees either all of it or nothing.
char Reset[256];
size_t ResetLength = 0;
int WriteFd = -1, ModesFd = -1;
termios Settings;
std::atomic<bool> Armed{false};

void OnCrash(int signalNumber) {
  if (Armed.load()) {
    [[maybe_unused]] const ssize_t written = write(WriteFd, Reset, ResetLength);
    WithoutTtou([] { tcsetattr(ModesFd, TCSANOW, &Settings); });
  }
  // The handler was reset on entry: this ends the process the default way.
  static_cast<void>(raise(signalNumber));
}

}  // namespace

void SetCrashRestore(int writeFd, std::string_view resetBytes, int modesFd, const termios& settings) {
  Armed.store(false);
  ResetLength = std::min(resetBytes.size(), sizeof Reset);
  std::memcpy(Reset, resetBytes.data(), ResetLength);
  WriteFd = writeFd;
  ModesFd = modesFd;
  Settings = settings;
  Armed.store(true);
}

void ClearCrashRestore() { Armed.store(false); }

void CatchCrash(int signalNumber, struct sigaction* previous) {
  struct sigaction action = {};
  action.sa_handler = OnCrash;
  action.sa_flags = SA_RESETHAND | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  sigaction(signalNumber, &action, previous);
}
