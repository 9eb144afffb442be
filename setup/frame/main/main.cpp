#include <unistd.h>

#include <climits>
#include <string>

#include "console/terminal/terminal_display.h"
#include "frame/main/program.h"

namespace {
std::string OwnExecutable() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}
}  // namespace

int main() {
  TerminalDisplay display;
  return RunIgmsetup(display, OwnExecutable());
}
