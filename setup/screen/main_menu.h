#pragma once

void DrawMainMenu();
// The main menu's key loop; it is left only through the Q command.
[[noreturn]] void MainMenuLoop();
