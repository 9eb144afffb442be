#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "commands/command_line.h"
#include "commands/commands.h"
#include "commands/run_command.h"
#include "commands/settings.h"
#include "console/output/terminal_display.h"
#include "console/terminal/terminal_facts.h"
#include "console/terminal/terminfo_strings.h"
#include "console/tty/terminal_signals.h"
#include "console/tty/tty_io.h"
#include "console/visible_text.h"
#include "dos/directory_lock.h"
#include "dos/drive_map.h"
#include "dos/file_owner.h"
#include "dos/run_identity.h"
#include "lord/game_rights.h"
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
  // Standard output first, as the lines came: a log of both streams shows
  // the steps before the error that ended them.
  static_cast<void>(std::fwrite(out.data(), 1, out.size(), stdout));
  const bool written = std::fflush(stdout) == 0 && !std::ferror(stdout);
  static_cast<void>(std::fwrite(err.data(), 1, err.size(), stderr));
  if (!written) {
    std::perror("igmsetup: standard output");
    return exitCode != 0 ? exitCode : 1;
  }
  return exitCode;
}
// The map from IGMSETUP_DRIVES, then from --drives, which wins; false after
// the message for a malformed one.
bool SetDriveMaps(const CommandLine& line) {
  if (const std::string error = SetDriveMapFromEnvironment(); !error.empty()) {
    static_cast<void>(std::fprintf(stderr, "igmsetup: IGMSETUP_DRIVES: %s\n", VisibleText(error).c_str()));
    return false;
  }
  if (line.Drives) {
    if (const std::string error = SetDriveMap(*line.Drives, "--drives"); !error.empty()) {
      static_cast<void>(std::fprintf(stderr, "igmsetup: --drives: %s\n", VisibleText(error).c_str()));
      return false;
    }
  }
  return true;
}

// The program's file as the run takes it: with -C, one in DIR, which also
// becomes the current directory; "" after the message when DIR cannot be
// entered.
std::string ProgramFileFor(const CommandLine& line) {
  if (!line.Directory) return OwnExecutable();
  if (chdir(line.Directory->c_str()) != 0) {
    static_cast<void>(
        std::fprintf(stderr, "igmsetup: -C %s: %s\n", VisibleText(*line.Directory).c_str(), std::strerror(errno)));
    return {};
  }
  char here[PATH_MAX];
  if (!getcwd(here, sizeof here)) return {};
  return std::string(here) + "/igmsetup";
}

OutputChoice ChooseOutputHere(const CommandLine& line) {
  TerminalFacts facts = TerminalFactsHere();
  facts.AskedOutput = line.Terminal;
  facts.AskedCharset = line.Chars;
  return ChooseOutput(facts);
}

int RunScreen(const OutputChoice& choice, const std::string& programFile, int backupsKept) {
  if (choice.Output == TerminalOutput::Refused) {
    static_cast<void>(std::fprintf(stderr, "igmsetup: %s\n", choice.Refusal.c_str()));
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
  TerminalDisplay display(look);
  return RunIgmsetup(display, programFile, backupsKept);
}
}  // namespace

int main(int argc, char** argv) {
  // Root runs nothing that another user could have put in its place.
  if (const std::string refusal = ProgramFileRefusal(OwnExecutable()); !refusal.empty()) {
    static_cast<void>(std::fprintf(stderr, "igmsetup: %s\n", refusal.c_str()));
    return RootRefusedExitCode;
  }
  // Decided before the terminal display exists: it takes the terminal.
  const CommandLine line = ParseCommandLine({argv + 1, argv + argc}, SettingsHelp());
  if (line.Action == CommandAction::PrintAndEnd) return WriteAndEnd(line.Out, line.Err, line.ExitCode);
  const std::string programFile = ProgramFileFor(line);
  if (programFile.empty()) return MissingFileExitCode;
  // Before any file is read, the DOSBox configuration and the terminal's
  // description too.
  if (const std::string refusal = TakeRunIdentity(DirectoryOf(programFile)); !refusal.empty()) {
    static_cast<void>(std::fprintf(stderr, "igmsetup: %s\n", refusal.c_str()));
    return RootRefusedExitCode;
  }
  if (!SetDriveMaps(line)) return UsageExitCode;
  OutputChoice choice = ChooseOutputHere(line);
  // Without a controlling terminal (su -c) the screen works on standard
  // input and output where they are one terminal; otherwise it says why,
  // and check tells it.
  if (choice.Output != TerminalOutput::Refused && (isatty(0) || isatty(1)))
    if (std::string why = NoTerminalReason(); !why.empty()) {
      choice.Output = TerminalOutput::Refused;
      choice.Refusal = std::move(why);
    }
  choice.ReaderCursor = line.Cursor;
  // A script must not hang on another run; the sysop at the screen sees the
  // note and can break.
  const bool command = line.Action == CommandAction::RunCommand;
  LockWait = {command ? line.WaitSeconds.value_or(DefaultCommandWaitSeconds) : line.WaitSeconds, command};
  GameUserName = line.GameUser.value_or("");
  if (command) {
    InstallCommandSignalHandlers();
    const CommandResult result = RunCommand(
        line.Command, line.Arguments, programFile, &choice,
        {line.DryRun, line.Force, line.BackupsKept.value_or(DefaultBackupsKept), line.GameUser.value_or("")});
    // Nothing is left to clean up: the output is written as any program's.
    RemoveSignalHandlers();
    return WriteAndEnd(result.Out, result.Err, result.ExitCode);
  }
  return RunScreen(choice, programFile, line.BackupsKept.value_or(DefaultBackupsKept));
}
