#pragma once
// The end of the program. Whatever depth it is reached from, EndProgram
// unwinds to RunWithExitSteps, which runs the registered exit steps in
// reverse order of registration and hands back the exit code for main().
#include <functional>

struct ProgramEnd {
  int ExitCode;
};

[[noreturn]] void EndProgram(int exitCode);

// Exit steps are kept until the run that registered them ends.
void RegisterExitStep(std::function<void()> step);

// Runs body; every end of the program inside it (EndProgram, or body
// returning, which counts as exit code 0) runs the exit steps once.
int RunWithExitSteps(const std::function<void()>& body);
