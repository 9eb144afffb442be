#include "commands/run_command.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "commands/commands.h"
#include "commands/file_changes.h"
#include "config/delivered_settings.h"
#include "console/console.h"
#include "console/console_streams.h"
#include "console/program_end.h"
#include "dos/dry_run.h"
#include "frame/program_dir.h"
#include "lord/game_rights.h"
#include "screen/program.h"

namespace {

int Dispatch(CommandId command, const std::vector<std::string>& arguments, PlainLines& output,
             const OutputChoice* screen, const CommandOptions& options) {
  switch (command) {
    case CommandId::Install:
      return RunInstallCommand(arguments, output);
    case CommandId::Uninstall:
      return RunUninstallCommand(output);
    case CommandId::Show:
      return RunShowCommand(arguments, output);
    case CommandId::Set:
      return RunSetCommand(arguments, output);
    case CommandId::Check:
      return RunCheckCommand(output, !arguments.empty(), screen);
    case CommandId::Backups:
      return RunBackupsCommand(output);
    case CommandId::Restore:
      return RunRestoreCommand(arguments, options.Force, output);
  }
  return UsageExitCode;
}

// The commands that change or show the settings make them from the
// delivered files where there are none; a look (check, backups) or a dry
// run makes nothing.
bool MakesSettings(CommandId command, const CommandOptions& options) {
  if (options.DryRun) return false;
  return command != CommandId::Check && command != CommandId::Backups;
}

// A command works on the module's files wherever a script starts it: it
// runs in the program's own directory, where TC.Cfg is, and the directory
// it was started in is given back afterwards (tests run in-process).
class InProgramDir {
 public:
  InProgramDir() : Started(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
  ~InProgramDir() {
    if (Started < 0) return;
    [[maybe_unused]] const int back = fchdir(Started);
    close(Started);
  }
  InProgramDir(const InProgramDir&) = delete;
  InProgramDir& operator=(const InProgramDir&) = delete;

  // The reason when the directory cannot be entered, otherwise empty.
  std::string Enter(const std::string& dir) {
    if (dir.empty() || chdir(dir.c_str()) == 0) return {};
    return dir + ": " + std::strerror(errno);
  }

 private:
  int Started;
};

}  // namespace

CommandResult RunCommand(CommandId command, const std::vector<std::string>& arguments,
                         const std::string& executablePath, const OutputChoice* screen, const CommandOptions& options) {
  ResetProgramState(executablePath);
  Backups.Keep = options.BackupsKept;
  Backups.Run = CommandName(command);
  DryRun.On = options.DryRun;
  GameUserName = options.GameUser;
  InProgramDir here;
  if (const std::string failure = here.Enter(ProgramDir()); !failure.empty())
    return {"", "igmsetup: " + failure + "\n", MissingFileExitCode};
  PlainDisplay display;
  PlainLines output;
  SetConsoleOutSink([&](std::string_view piece, bool errorMessage) { output.TakeConsoleText(piece, errorMessage); });
  int exitCode = 0;
  const int endCode = RunWithExitSteps([&] {
    ConsoleStart(display);
    if (MakesSettings(command, options)) CreateMissingSettings(ProgramDir());
    exitCode = Dispatch(command, arguments, output, screen, options);
    CheckBreak();  // an end signal that came after the last check
  });
  if (options.DryRun && endCode == 0 && exitCode == 0)
    for (const std::string& line : DryRunReport()) output.Line(line);
  DryRun = {};
  output.Finish();
  SetConsoleOutSink(nullptr);
  Console.Binding = nullptr;
  return {output.Out, output.Err, endCode != 0 ? endCode : exitCode};
}
