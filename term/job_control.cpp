#include "term/job_control.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace {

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

}  // namespace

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

void StopBy(int signalNumber) {
  struct sigaction ours = {}, byDefault = {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  sigaction(signalNumber, &byDefault, &ours);
  static_cast<void>(raise(signalNumber));
  sigaction(signalNumber, &ours, nullptr);
}

Foreground WaitForForeground(int ttyFd, bool (*endAsked)(), void (*stop)(int)) {
  for (pid_t foreground; (foreground = tcgetpgrp(ttyFd)) >= 0 && foreground != getpgrp();) {
    if (endAsked()) return Foreground::EndAsked;
    if (!StopCanBeContinued()) return Foreground::NoShell;
    stop(SIGTTOU);
  }
  return Foreground::Reached;
}
