#include "screen/program.h"

#include "config/bank_config.h"
#include "config/delivered_settings.h"
#include "config/module_config.h"
#include "config/module_names.h"
#include "console/console.h"
#include "console/console_streams.h"
#include "console/program_end.h"
#include "docs/browse_lines.h"
#include "dos/dry_run.h"
#include "dos/numbered_backups.h"
#include "frame/frame_state.h"
#include "frame/program_dir.h"
#include "screen/main_menu.h"

// Every program-wide record starts zeroed in each run, so that in-process
// runs do not see each other.
void ResetProgramState(const std::string& executablePath) {
  ResetConsoleScreen();
  ResetConsoleStreams();
  Frame = FrameState{};
  Frame.ExecutablePath = executablePath;
  ModuleConfig = ModuleConfigRecord{};
  ModuleConfigFile = ModuleConfigFileState{};
  BankConfig = BankConfigRecord{};
  BankConfigFile = ConfigFileState{};
  Browser = BrowserState{};
  Backups.ModuleDir = ProgramDir();
  Backups.Run = "screen";
  DryRun = DryRunRecord{};
}

namespace {

void ExitHandler() {
  Console.CurrentAttr = 0x07;
  RestoreCursor();
}

void StartUp(Display& display) {
  ConsoleStart(display);
  RegisterExitStep(ExitHandler);
  HideCursor();
  Frame.MenuRow = 4;
  ClearWindow();
  DrawMainMenu();
  CreateMissingSettings(ProgramDir());
  // The program's directory is a Linux path whatever it holds; only the
  // file name is found as DOS finds it.
  LoadModuleConfig({ProgramDir(), ConfigFileName});
  LoadBankConfig();
}

}  // namespace

int RunIgmsetup(Display& display, const std::string& executablePath, int backupsKept) {
  ResetProgramState(executablePath);
  Backups.Keep = backupsKept;
  return RunWithExitSteps([&] {
    StartUp(display);
    MainMenuLoop();
  });
}
