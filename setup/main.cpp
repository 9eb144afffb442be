#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "commands/command_line.h"
#include "commands/run_command.h"
#include "commands/settings.h"
#include "console/bbs/bbs_display.h"
#include "console/terminal/terminal_facts.h"
#include "console/terminal/terminfo_strings.h"
#include "console/tty/terminal_signals.h"
#include "console/tty/tty_io.h"
#include "console/visible_text.h"
#include "dos/directory_lock.h"
#include "dos/drive_map.h"
#include "screen/program.h"

namespace {
std::string OwnExecutable() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}

// Text that cannot be written (a full disk, a closed pipe) is a failure,
// not a silent success.
int WriteAndEnd(const std::string& out, const std::string& err, int exitCode) {
  std::fwrite(err.data(), 1, err.size(), stderr);
  std::fwrite(out.data(), 1, out.size(), stdout);
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::perror("igmsetup: standard output");
    return exitCode != 0 ? exitCode : 1;
  }
  return exitCode;
}
// The map from IGMSETUP_DRIVES, then from --drives, which wins; false after
// the message for a malformed one.
bool SetDriveMaps(const CommandLine& line) {
  if (const std::string error = SetDriveMapFromEnvironment(); !error.empty()) {
    std::fprintf(stderr, "igmsetup: IGMSETUP_DRIVES: %s\n", VisibleText(error).c_str());
    return false;
  }
  if (line.Drives) {
    if (const std::string error = SetDriveMap(*line.Drives, "--drives"); !error.empty()) {
      std::fprintf(stderr, "igmsetup: --drives: %s\n", VisibleText(error).c_str());
      return false;
    }
  }
  return true;
}

OutputChoice ChooseOutputHere(const CommandLine& line) {
  TerminalFacts facts = TerminalFactsHere();
  facts.AskedOutput = line.Terminal;
  facts.AskedCharset = line.Chars;
  return ChooseOutput(facts);
}

int RunScreen(const OutputChoice& choice, int backupsKept) {
  if (choice.Output == TerminalOutput::Refused) {
    std::fprintf(stderr, "igmsetup: %s\n", choice.Refusal.c_str());
    return 1;
  }
  AnsiLook look;
  TerminalStrings described;
  const char* term = getenv("TERM");
  const int ttyFd = OpenTerminal();
  const bool usable = ChosenLook(choice, term, ttyFd, described, look);
  if (ttyFd >= 0) close(ttyFd);
  if (!usable) {
    FailToStart("cannot use this terminal (TERM=" + std::string(term ? term : "") + ")");
  }
  BbsDisplay display(look);
  return RunIgmsetup(display, OwnExecutable(), backupsKept);
}
}  // namespace

int main(int argc, char** argv) {
  // Decided before the terminal display exists: it takes the terminal.
  const CommandLine line = ParseCommandLine({argv + 1, argv + argc}, SettingsHelp());
  if (line.Action == CommandAction::PrintAndEnd) return WriteAndEnd(line.Out, line.Err, line.ExitCode);
  if (!SetDriveMaps(line)) return UsageExitCode;
  OutputChoice choice = ChooseOutputHere(line);
  choice.ReaderCursor = line.Cursor;
  // A script must not hang on another run; the sysop at the screen sees the
  // note and can break.
  const bool command = line.Action == CommandAction::RunCommand;
  LockWait = {command ? line.WaitSeconds.value_or(DefaultCommandWaitSeconds) : line.WaitSeconds, command};
  if (command) {
    InstallCommandSignalHandlers();
    const CommandResult result = RunCommand(line.Command, line.Arguments, OwnExecutable(), &choice,
                                            {line.DryRun, line.Force, line.BackupsKept.value_or(DefaultBackupsKept)});
    // Nothing is left to clean up: the output is written as any program's.
    RemoveSignalHandlers();
    return WriteAndEnd(result.Out, result.Err, result.ExitCode);
  }
  return RunScreen(choice, line.BackupsKept.value_or(DefaultBackupsKept));
}
