#include <unistd.h>

#include <climits>
#include <cstdio>
#include <memory>
#include <string>

#include "console/bbs/bbs_display.h"
#include "console/terminal/terminal_display.h"
#include "console/terminal/terminal_facts.h"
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
  TerminalFacts facts = TerminalFactsHere();
  facts.AskedOutput = line.Terminal;
  facts.AskedCharset = line.Chars;
  const OutputChoice choice = ChooseOutput(facts);
  if (choice.Output == TerminalOutput::Refused) {
    std::fprintf(stderr, "igmsetup: %s\n", choice.Refusal.c_str());
    return 1;
  }
  std::unique_ptr<Display> display;
  if (choice.Output == TerminalOutput::Direct)
    display = std::make_unique<BbsDisplay>(AnsiLook{choice.Chars, choice.Colour, choice.DelIsBackspace, choice.ScrollRegion});
  else
    display = std::make_unique<TerminalDisplay>(choice);
  return RunIgmsetup(*display, OwnExecutable());
}
