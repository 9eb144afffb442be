#include "screen/main_menu.h"

#include <sys/stat.h>

#include "config/bank_config.h"
#include "config/misc_options_screen.h"
#include "console/console.h"
#include "console/console_streams.h"
#include "console/pc_keys.h"
#include "console/program_end.h"
#include "docs/doc_menu.h"
#include "frame/colour_text.h"
#include "frame/frame_state.h"
#include "frame/menu_key.h"
#include "frame/menu_marker.h"
#include "frame/pause_ticks.h"
#include "frame/program_dir.h"
#include "frame/read_field.h"
#include "frame/text_helpers.h"
#include "lord/module_list.h"
#include "screen/exit_screen.h"

namespace {

constexpr const char* EnterPrompt = "`2   Press <`5ENTER`2> to continue. `5";
constexpr int FirstEntryRow = 4, LastEntryRow = 9;

struct MenuEntry {
  char Letter;
  const char* Text;
};

// In screen order from row 4.
constexpr MenuEntry Entries[] = {
    {'C', "`2 (`5C`2)onfiguration of Tamberlyncitadel's Miscellaneous Options"},
    {'B', "`2 (`5B`2)ank Configuration in National Bank of Riches & Gems"},
    {'I', "`2 (`5I`2)nstall Tamberlyncitadel to Lord's In Game Module Section"},
    {'U', "`2 (`5U`2)ninstall Tamberlyncitadel from Lord's In Game Module Section"},
    {'V', "`2 (`5V`2)iew The Tamberlyncitadel Documentation"},
    {'Q', "`2 (`5Q`2)uit to Dos"},
};

void WriteAt(int col, int row, const char* text) {
  MoveCursor(col, row);
  WriteColored(text);
}

void WaitForEnterAndRedraw(int16_t menuRow) {
  WriteColored(EnterPrompt);
  ReadField(Frame.ContinueBuffer, 20);
  Frame.MenuRow = menuRow;
  DrawMainMenu();
}

void ShowFirstRunNotice() {
  WriteWrapped(4, 14, 65,
               "`5PLEASE READ: `2Configuration has already been set to a medium charge, meaning that the current "
               "settings will not unbalance the game.");
  Frame.NoticeShown = true;
  ConsoleOut << LineEnd << LineEnd;
  for (char c : std::string_view("   Press <ENTER> to continue. ")) {
    ConsoleOut << c;
    PauseTicks(1);
  }
  ReadLine(ConsoleIn);
}

void ConfigureMiscOptions() {
  EraseMarker();
  MoveCursor(1, 11);
  ConsoleOut << LineEnd << LineEnd << LineEnd;
  if (!Frame.NoticeShown) ShowFirstRunNotice();
  MiscOptionsScreen();
  Frame.MenuRow = 4;
  DrawMainMenu();
}

void BeginBelowMenu() {
  EraseMarker();
  MoveCursor(1, 10);
  ConsoleOut << LineEnd;
}

void ConfigureBank() {
  BeginBelowMenu();
  BankConfigScreen();
  Frame.MenuRow = 4;
  DrawMainMenu();
}

void Install() {
  BeginBelowMenu();
  InstallCommand();
  WaitForEnterAndRedraw(5);
}

void Uninstall() {
  BeginBelowMenu();
  UninstallCommand();
  WaitForEnterAndRedraw(6);
}

void ViewDocumentation() {
  DocMenu();
  DrawMainMenu();
}

[[noreturn]] void Quit() {
  ExitScreen();
  ClearWindow();
  ConsoleOut << LineEnd;
  WriteColored("`0                       Thank you for using this product.");
  ConsoleOut << LineEnd;
  EndProgram(0);
}

void RunCommand(char letter) {
  switch (letter) {
    case 'C':
      return ConfigureMiscOptions();
    case 'B':
      return ConfigureBank();
    case 'I':
      return Install();
    case 'U':
      return Uninstall();
    case 'V':
      return ViewDocumentation();
    case 'Q':
      Quit();
  }
}

// Started from another directory, the screens read the program's files
// and save in the current directory (and start-up makes an empty
// tcbank.cfg there): the last row says so, where a sysop sees it first.
bool StartedElsewhere() {
  struct stat here, program;
  return stat(".", &here) == 0 && stat(ProgramDir().c_str(), &program) == 0 &&
         (here.st_dev != program.st_dev || here.st_ino != program.st_ino);
}

}  // namespace

void DrawMainMenu() {
  ClearWindow();
  Console.CurrentAttr = 0x07;
  WriteAt(3, 2, "");
  for (int i = 0; i < LastEntryRow - FirstEntryRow + 1; ++i) {
    WriteAt(3, FirstEntryRow + i, Entries[i].Text);
    if (i == 0 && !Frame.ConfigSaved) WriteColored(" `5<= DO FIRST!");
  }
  if (StartedElsewhere())
    WriteAt(1, 25, "`2 Note: TC.Cfg and tcbank.cfg are saved in this directory, not the program's");
  WriteAt(3, 12, "`2 Make your choice, mortal: `5");
  DrawMarker(Frame.MenuRow);
}

void MainMenuLoop() {
  for (;;) {
    const char key = UpCaseChar(static_cast<char>(ReadMenuKey()));
    if (key == ScanCode::Up) {
      MoveMarker(-1, FirstEntryRow, LastEntryRow);
    } else if (key == ScanCode::Down) {
      MoveMarker(+1, FirstEntryRow, LastEntryRow);
    } else if (key == PcKey::Enter) {
      if (Frame.MenuRow >= FirstEntryRow && Frame.MenuRow <= LastEntryRow)
        RunCommand(Entries[Frame.MenuRow - FirstEntryRow].Letter);
    } else {
      RunCommand(key);
    }
  }
}
