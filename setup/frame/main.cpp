#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>

#include "console/terminal_display.h"
#include "dos/drive_map.h"
#include "frame/program.h"

namespace {
std::string OwnExecutable() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}
}  // namespace

int main() {
  if (const std::string error = SetDriveMapFromEnvironment(); !error.empty()) {
    std::fprintf(stderr, "igmsetup: IGMSETUP_DRIVES: %s\n", error.c_str());
    return 64;
  }
  TerminalDisplay display;
  return RunIgmsetup(display, OwnExecutable());
}
