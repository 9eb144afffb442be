#pragma once
// Runs the whole program in-process on a memory display, in a scratch
// directory of its own that tests fill with fixture files.
#include <filesystem>
#include <string>

#include "console/memory_display.h"

class ProgramRun {
 public:
  ProgramRun();
  ~ProgramRun();
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  // The program's own directory and the current directory; the same
  // directory unless a test moves the program elsewhere.
  std::filesystem::path ProgramDir() const { return Root / "prog"; }
  std::filesystem::path WorkDir() const { return WorkDirectory; }
  void StartFrom(const std::filesystem::path& workDir);

  void WriteFile(const std::filesystem::path& path, const std::string& bytes) const;
  std::string ReadFile(const std::filesystem::path& path) const;

  // Runs the program to its end (or to the end of the key script).
  int Run();

  MemoryDisplay Screen;
  int ExitCode = -1;

 private:
  std::filesystem::path Root;
  std::filesystem::path WorkDirectory;
  std::filesystem::path PreviousDir;
};
