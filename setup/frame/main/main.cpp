#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>

#include "console/terminal/terminal_display.h"
#include "dos/drive_map.h"
#include "frame/command_line.h"
#include "frame/main/program.h"

namespace {
std::string OwnExecutable() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}

// Help and version text that cannot be written (a full disk, a closed pipe)
// is a failure, not a silent success.
int WriteAndEnd(const CommandLine& line) {
  std::fputs(line.Err.c_str(), stderr);
  std::fputs(line.Out.c_str(), stdout);
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::perror("igmsetup: standard output");
    return 1;
  }
  return line.ExitCode;
}
}  // namespace

int main(int argc, char** argv) {
  // Decided before the terminal display exists: it takes the terminal.
  const CommandLine line = ParseCommandLine({argv + 1, argv + argc});
  if (line.Action == CommandAction::PrintAndEnd) return WriteAndEnd(line);
  if (const std::string error = SetDriveMapFromEnvironment(); !error.empty()) {
    std::fprintf(stderr, "igmsetup: IGMSETUP_DRIVES: %s\n", error.c_str());
    return UsageExitCode;
  }
  TerminalDisplay display;
  return RunIgmsetup(display, OwnExecutable());
}
