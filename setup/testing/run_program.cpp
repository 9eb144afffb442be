#include "testing/run_program.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

#include "config/bank_config.h"
#include "config/module_config.h"
#include "console/console.h"
#include "dos/numbered_backups.h"
#include "lord/game_rights.h"
#include "screen/program.h"

ProgramRun::ProgramRun() {
  char pattern[] = "/tmp/igmsetup-test-XXXXXX";
  Root = mkdtemp(pattern);
  std::filesystem::create_directories(ProgramDir());
  WorkDirectory = ProgramDir();
  PreviousDir = std::filesystem::current_path();
  ForgetSignals();
}

ProgramRun::~ProgramRun() {
  if (Console.Binding == &Screen) Console.Binding = nullptr;
  // What the run noted of its files and backups names the scratch, which
  // goes now: a save later in this process must not look for it there.
  ModuleConfigFile = ModuleConfigFileState{};
  BankConfigFile = ConfigFileState{};
  Backups = BackupRecord{};
  GameUserName.clear();
  std::filesystem::current_path(PreviousDir);
  std::error_code ignored;
  std::filesystem::remove_all(Root, ignored);
}

void ProgramRun::StartFrom(const std::filesystem::path& workDir) {
  WorkDirectory = workDir.is_absolute() ? workDir : Root / workDir;
  std::filesystem::create_directories(WorkDirectory);
}

void ProgramRun::WriteFile(const std::filesystem::path& path, const std::string& bytes) const {
  const auto full = path.is_absolute() ? path : WorkDirectory / path;
  std::filesystem::create_directories(full.parent_path());
  std::ofstream(full, std::ios::binary) << bytes;
}

std::string ProgramRun::ReadFile(const std::filesystem::path& path) const {
  const auto full = path.is_absolute() ? path : WorkDirectory / path;
  std::ifstream in(full, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

int ProgramRun::Run() {
  std::filesystem::current_path(WorkDirectory);
  ExitCode = RunIgmsetup(Screen, (ProgramDir() / "igmsetup").string());
  // Run as the board's user (in a child that ends next), the tests' own
  // directory may be closed to it.
  std::error_code unreachable;
  std::filesystem::current_path(PreviousDir, unreachable);
  return ExitCode;
}
