#pragma once
// The screens of a walk through the program in-process, each as the console
// held it: the main menu, the marker moved down twice, the bank screen and
// its field, the documentation menu, the browser over the benchmark's document
// of 100 lines and its Down (twice), Page Down and Up, and the closing screen.
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"

struct WalkScreen {
  std::string What;
  std::unique_ptr<ConsoleState> Screen;
};

std::vector<WalkScreen> WalkScreens();

// A console with the screen and cursor of another.
std::unique_ptr<ConsoleState> CopyOfScreen(const ConsoleState& console);
