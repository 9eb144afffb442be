#include "testing/fresh_console.h"

#include "console/console.h"
#include "console/console_streams.h"

void StartFreshConsole(Display& display) {
  ForgetSignals();
  ResetConsoleScreen();
  ResetConsoleStreams();
  ConsoleStart(display);
}

void ReleaseConsole() { Console.Binding = nullptr; }
