#include "commands/run_command.h"

#include "commands/commands.h"
#include "console/console.h"
#include "console/console_streams.h"
#include "console/program_end.h"
#include "screen/program.h"

namespace {

int Dispatch(CommandId command, const std::vector<std::string>& arguments, PlainLines& output,
             const OutputChoice* screen) {
  switch (command) {
    case CommandId::Install:
      return RunInstallCommand();
    case CommandId::Uninstall:
      return RunUninstallCommand();
    case CommandId::Show:
      return RunShowCommand(arguments, output);
    case CommandId::Set:
      return RunSetCommand(arguments, output);
    case CommandId::Check:
      return RunCheckCommand(output, screen);
  }
  return UsageExitCode;
}

}  // namespace

CommandResult RunCommand(CommandId command, const std::vector<std::string>& arguments,
                         const std::string& executablePath, const OutputChoice* screen) {
  ResetProgramState(executablePath);
  PlainDisplay display;
  PlainLines output;
  SetConsoleOutSink([&](std::string_view piece, bool errorMessage) { output.TakeConsoleText(piece, errorMessage); });
  int exitCode = 0;
  const int endCode = RunWithExitSteps([&] {
    ConsoleStart(display);
    exitCode = Dispatch(command, arguments, output, screen);
  });
  output.Finish();
  SetConsoleOutSink(nullptr);
  Console.Binding = nullptr;
  return {output.Out, output.Err, endCode != 0 ? endCode : exitCode};
}
