#pragma once
// Commands run in-process on fixture directories, for the commands' tests.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "commands/run_command.h"
#include "testing/run_program.h"

namespace command_test_helpers {

using Bytes = std::optional<std::string>;  // nullopt: no such file
constexpr std::nullopt_t Absent = std::nullopt;

inline const std::string Entry = "mod\\TC.EXE *\r\n`0Tamberlyncitadel!\r\n";
inline const std::string News =
    "`.  `!Warriors have spotted `0Tamberlyncitadel`! outside the town!\r\n"
    "`.                                `2-`0=`2-`0=`2-`0=`2-\r\n";

// A TC.Cfg of 22 lines: the two directories, then the values given, the
// rest "0".
inline std::string ConfigFile(const std::string& lordDir, const std::string& moduleDir,
                              const std::vector<std::string>& values = {}) {
  std::string bytes = lordDir + "\r\n" + moduleDir + "\r\n";
  for (size_t line = 3; line <= 22; ++line) bytes += (line - 3 < values.size() ? values[line - 3] : "0") + "\r\n";
  return bytes;
}

// The command in the run's current directory, with the run's program file.
inline CommandResult RunIn(const ProgramRun& run, CommandId command, const std::vector<std::string>& arguments = {}) {
  const auto before = std::filesystem::current_path();
  std::filesystem::current_path(run.WorkDir());
  CommandResult result = RunCommand(command, arguments, (run.ProgramDir() / "igmsetup").string());
  std::filesystem::current_path(before);
  return result;
}

inline Bytes ReadIfPresent(const ProgramRun& run, const std::string& path) {
  if (!std::filesystem::exists(run.WorkDir() / path)) return Absent;
  return run.ReadFile(path);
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
