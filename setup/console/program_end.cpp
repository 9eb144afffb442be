#include "console/program_end.h"

#include <utility>
#include <vector>

namespace {
std::vector<std::function<void()>> ExitSteps;

void RunExitSteps() {
  // A step that itself ends the program must not run the chain again.
  while (!ExitSteps.empty()) {
    auto step = std::move(ExitSteps.back());
    ExitSteps.pop_back();
    try {
      step();
    } catch (const ProgramEnd&) {
    }
  }
}
}  // namespace

void EndProgram(int exitCode) { throw ProgramEnd{exitCode}; }

void RegisterExitStep(std::function<void()> step) { ExitSteps.push_back(std::move(step)); }

int RunWithExitSteps(const std::function<void()>& body) {
  ExitSteps.clear();
  int exitCode = 0;
  try {
    body();
  } catch (const ProgramEnd& end) {
    exitCode = end.ExitCode;
  } catch (...) {
    RunExitSteps();  // the terminal is given back even on a fault
    throw;
  }
  RunExitSteps();
  return exitCode;
}
