#include "console/tty/terminal_signals.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "console/console.h"

namespace {

constexpr int EndSignals[] = {SIGINT,    SIGTERM, SIGHUP,  SIGWINCH, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU,
                              SIGVTALRM, SIGPROF, SIGPIPE, SIGIO,    SIGPWR,  SIGTSTP, SIGCONT, SIGSTKFLT};
// SIGQUIT (Ctrl-\) dumps core like a crash, so it restores like one.
constexpr int CrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT, SIGSYS, SIGTRAP};

int WakePipe[2] = {-1, -1};
std::atomic<bool> Resized{false}, StopAsked{false}, Continued{false};
struct sigaction Previous[NSIG];

// The real-time signals end a program by default too.
template <typename Each>
void ForEachEndSignal(Each each) {
  for (int signalNumber : EndSignals) each(signalNumber);
  for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber) each(signalNumber);
}

// Filled once at start; read by the crash handler, which may not allocate.
char CrashReset[256];
size_t CrashResetLength = 0;
int CrashFd = -1;
termios CrashSettings;
bool CrashSettingsKept = false;

void OnSignal(int signalNumber) {
  const int savedErrno = errno;
  if (signalNumber == SIGINT)
    NotifyBreak();
  else if (signalNumber == SIGWINCH)
    Resized.store(true);
  else if (signalNumber == SIGTSTP)
    StopAsked.store(true);
  else if (signalNumber == SIGCONT)
    Continued.store(true);
  else
    NotifyEndSignal(signalNumber);
  const char byte = 0;
  [[maybe_unused]] const ssize_t written = write(WakePipe[1], &byte, 1);
  errno = savedErrno;
}

void OnCrash(int signalNumber) {
  if (CrashFd >= 0) {
    [[maybe_unused]] const ssize_t written = write(CrashFd, CrashReset, CrashResetLength);
    if (CrashSettingsKept) tcsetattr(CrashFd, TCSANOW, &CrashSettings);
  }
  // The handler was reset on entry: this ends the process the default way.
  raise(signalNumber);
}

// A process as /proc tells it: its state and its parent, group and session.
struct ProcessIds {
  char State = '?';
  pid_t Parent = 0, Group = 0, Session = 0;
};

std::optional<ProcessIds> IdsOf(pid_t pid) {
  const std::string path = "/proc/" + std::to_string(pid) + "/stat";
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  char text[512];
  const ssize_t got = read(fd, text, sizeof text - 1);
  close(fd);
  if (got <= 0) return std::nullopt;
  text[got] = '\0';
  // The name in parentheses may hold anything: the fields follow its last ')'.
  const char* fields = std::strrchr(text, ')');
  ProcessIds ids;
  int parent = 0, group = 0, session = 0;
  if (!fields || std::sscanf(fields + 1, " %c %d %d %d", &ids.State, &parent, &group, &session) != 4)
    return std::nullopt;
  ids.Parent = parent;
  ids.Group = group;
  ids.Session = session;
  return ids;
}

// A member whose parent is in another group of the same session.
bool ContinuableFrom(const ProcessIds& member, pid_t group, pid_t session) {
  if (member.State == 'Z') return false;
  const std::optional<ProcessIds> parent = IdsOf(member.Parent);
  return parent && parent->Group != group && parent->Session == session;
}

void Install(int signalNumber, void (*handler)(int), int flags) {
  struct sigaction action = {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  sigaction(signalNumber, &action, &Previous[signalNumber]);
}

void OnCommandSignal(int signalNumber) { NotifyEndSignal(signalNumber); }

// What a command leaves as it found it, to be put back as it was.
void KeepAsItIs(int signalNumber) { sigaction(signalNumber, nullptr, &Previous[signalNumber]); }

}  // namespace

void InstallCommandSignalHandlers() {
  ForgetSignals();
  ForEachEndSignal([](int signalNumber) {
    KeepAsItIs(signalNumber);
    const bool jobControl = signalNumber == SIGWINCH || signalNumber == SIGTSTP || signalNumber == SIGCONT;
    // A signal ignored from the start (nohup, a background job) stays so.
    if (jobControl || Previous[signalNumber].sa_handler == SIG_IGN) return;
    Install(signalNumber, OnCommandSignal, SA_RESTART);
  });
  for (int signalNumber : CrashSignals) KeepAsItIs(signalNumber);
  Install(SIGXFSZ, SIG_IGN, 0);
}

void InstallSignalHandlers() {
  ForgetSignals();
  if (WakePipe[0] < 0 && pipe2(WakePipe, O_CLOEXEC | O_NONBLOCK) != 0) WakePipe[0] = WakePipe[1] = -1;
  // No SA_RESTART: a signal must end the key wait's poll.
  ForEachEndSignal([](int signalNumber) { Install(signalNumber, OnSignal, 0); });
  for (int signalNumber : CrashSignals) Install(signalNumber, OnCrash, SA_RESETHAND | SA_NODEFER);
  Install(SIGXFSZ, SIG_IGN, 0);
}

void RemoveSignalHandlers() {
  ForEachEndSignal([](int signalNumber) { sigaction(signalNumber, &Previous[signalNumber], nullptr); });
  for (int signalNumber : CrashSignals) sigaction(signalNumber, &Previous[signalNumber], nullptr);
  sigaction(SIGXFSZ, &Previous[SIGXFSZ], nullptr);
  CrashFd = -1;
}

int SignalWakeFd() { return WakePipe[0]; }

SignalWakeUps TakeSignalWakeUps() {
  char bytes[64];
  while (read(WakePipe[0], bytes, sizeof bytes) > 0) {
  }
  const bool stop = StopAsked.exchange(false) && StopCanBeContinued();
  return {Resized.exchange(false), stop, Continued.exchange(false)};
}

void StopHere(int signalNumber) {
  struct sigaction ours = {}, byDefault = {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  sigaction(signalNumber, &byDefault, &ours);
  raise(signalNumber);
  sigaction(signalNumber, &ours, nullptr);
  // SIGCONT has come: the caller takes the terminal again whatever it says.
  Continued.store(false);
}

bool StopCanBeContinued() {
  const pid_t group = getpgrp(), session = getsid(0);
  // The usual case first: the program started by a shell.
  const std::optional<ProcessIds> self = IdsOf(getpid());
  if (self && ContinuableFrom(*self, group, session)) return true;
  // Any other member of the group may have such a parent (a pipeline).
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return false;
  bool found = false;
  while (const dirent* entry = readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    if (end == entry->d_name || *end != '\0' || pid == getpid()) continue;
    const std::optional<ProcessIds> member = IdsOf(static_cast<pid_t>(pid));
    if (member && member->Group == group && ContinuableFrom(*member, group, session)) {
      found = true;
      break;
    }
  }
  closedir(proc);
  return found;
}

void SetCrashRestore(int fd, const std::string& resetBytes, const termios& settings) {
  CrashResetLength = std::min(resetBytes.size(), sizeof CrashReset);
  std::memcpy(CrashReset, resetBytes.data(), CrashResetLength);
  CrashSettings = settings;
  CrashSettingsKept = true;
  CrashFd = fd;
}
