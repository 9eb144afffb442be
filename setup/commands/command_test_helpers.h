#pragma once
// Commands run in-process on fixture directories, for the commands' tests;
// the fixture files are those of the module list's tests.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "commands/run_command.h"
#include "lord/module_list_test_helpers.h"

namespace command_test_helpers {

using namespace module_list_test_helpers;

// The command in the run's current directory, with the run's program file.
inline CommandResult RunIn(const ProgramRun& run, CommandId command, const std::vector<std::string>& arguments = {},
                           const CommandOptions& options = {}) {
  const auto before = std::filesystem::current_path();
  std::filesystem::current_path(run.WorkDir());
  CommandResult result = RunCommand(command, arguments, (run.ProgramDir() / "igmsetup").string(), nullptr, options);
  std::filesystem::current_path(before);
  return result;
}

// The text with each "<dir>" replaced by dir.
inline std::string Substituted(const std::string& text, const std::string& dir) {
  std::string result = text;
  for (size_t at = result.find("<dir>"); at != std::string::npos; at = result.find("<dir>", at + dir.size()))
    result.replace(at, 5, dir);
  return result;
}

// Every file below dir, by its path relative to dir.
inline std::map<std::string, std::string> FilesBelow(const ProgramRun& run, const std::filesystem::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
    if (entry.is_regular_file())
      files[std::filesystem::relative(entry.path(), dir).string()] = run.ReadFile(entry.path());
  return files;
}

}  // namespace command_test_helpers
