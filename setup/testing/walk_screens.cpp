/*
 * Plays a scripted session of the program and collects labelled copies of the console along the
 * way. The keys and the callbacks that take the copies are chained onto one script before the run
 * starts. The callbacks append to a local vector, so the run has to come before the return.
 */
#include "testing/walk_screens.h"

#include <cstdio>
#include <cstring>

#include "console/pc_keys.h"
#include "testing/run_program.h"

std::unique_ptr<ConsoleState> CopyOfScreen(const ConsoleState& console) {
  auto copy = std::make_unique<ConsoleState>();
  // The size is that of the whole array member; fields not copied here keep a new console's
  // values.
  std::memcpy(copy->Screen, console.Screen, sizeof copy->Screen);
  copy->CursorX = console.CursorX;
  copy->CursorY = console.CursorY;
  copy->CursorStart = console.CursorStart;
  copy->CursorEnd = console.CursorEnd;
  copy->FocusCol = console.FocusCol;
  copy->FocusRow = console.FocusRow;
  return copy;
}

std::vector<WalkScreen> WalkScreens() {
  std::vector<WalkScreen> screens;
  ProgramRun run;
  // The benchmark's document: numbered lines of 3 to 13 words.
  const char* words[] = {"the",    "bank", "keeps",   "gold", "for", "every", "warrior", "who",
                         "trusts", "the",  "citadel", "and",  "its", "fairy", "shop"};
  std::string document;
  for (int n = 1; n <= 100; ++n) {
    char number[8];
    static_cast<void>(std::snprintf(number, sizeof number, "%4d", n));
    document += number;
    for (int i = 0; i < 3 + n % 11; ++i) document += std::string(" ") + words[(n * 7 + i) % 15];
    document += "\r\n";
  }
  run.WriteFile("TC.Doc", document);
  const auto shot = [&](const char* what) {
    // The label pointer is captured by value, as the parameter is gone once shot returns; the
    // vector is shared by reference.
    return [&screens, what] { screens.push_back({what, CopyOfScreen(Console)}); };
  };
  run.Screen.Then(shot("main menu"))
      .Extended(ScanCode::Down)
      .Then(shot("first marker move"))
      .Extended(ScanCode::Down)
      .Then(shot("marker move"))
      .Type("b")
      .Then(shot("bank screen"))
      .Type("a")
      .Then(shot("bank field"))
      .Type("12\r0")
      .Then(shot("back at the menu"))
      .Type("v")
      .Then(shot("documentation menu"))
      .Type("1")
      .Then(shot("browser"))
      .Extended(ScanCode::Down)
      .Then(shot("first browser Down"))
      .Extended(ScanCode::Down)
      .Then(shot("browser Down"))
      .Extended(ScanCode::PageDown)
      .Then(shot("browser PageDown"))
      .Extended(ScanCode::Up)
      .Then(shot("browser Up"))
      .Key(PcKey::Escape)
      .Type("q")
      .Type("q")
      .Then(shot("closing screen"));
  run.Run();
  return screens;
}
