#pragma once
// Runs of the main menu's I and U commands on fixture directories, for the
// module list's tests.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "config/module_config.h"
#include "testing/run_program.h"

namespace module_list_test_helpers {

using Bytes = std::optional<std::string>;  // nullopt: no such file
constexpr std::nullopt_t Absent = std::nullopt;

inline const std::string Entry = "mod\\TC.EXE *\r\n`0Tamberlyncitadel!\r\n";
inline const std::string News =
    "`.  `!Warriors have spotted `0Tamberlyncitadel`! outside the town!\r\n"
    "`.                                `2-`0=`2-`0=`2-`0=`2-\r\n";
inline const std::string Examining = "   Examining 3RDPARTY.DAT file....";
inline const std::string Prompt = "   Press <ENTER> to continue.";
inline const std::string Installed = "   Tamberlyncitadel has been successfully installed.";
inline const std::string Removed = "   Tamberlyncitadel has been successfully removed.";
inline const std::string NotInstalled = "   Tamberlyncitadel has not yet been installed.";
inline const std::string LongLine = std::string(300, 'x') + "`2 long";

// Other modules' entries, two lines each, with extra after the first half.
inline std::string OtherModules(int entries, const std::string& extra = "") {
  std::string list;
  char entry[64];
  for (int i = 0; i < entries; ++i) {
    if (i == entries / 2) list += extra;
    static_cast<void>(std::snprintf(entry, sizeof entry, "C:\\IGM%05d\\GAME.EXE *\r\n`%dModule %d\r\n", i, i % 10, i));
    list += entry;
  }
  return list;
}

inline std::string TrimmedRow(const MemoryDisplay& screen, int row) {
  std::string text = screen.RowText(row);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

inline Bytes ReadIfPresent(const ProgramRun& run, const std::string& path) {
  if (!std::filesystem::exists(run.WorkDir() / path)) return Absent;
  return run.ReadFile(path);
}

// A TC.Cfg of 22 lines naming the two directories, then the values given,
// the rest "0".
inline std::string ConfigFile(const std::string& lordDir, const std::string& moduleDir,
                              const std::vector<std::string>& values = {}) {
  std::string bytes = lordDir + "\r\n" + moduleDir + "\r\n";
  for (size_t line = 3; line <= 22; ++line) bytes += (line - 3 < values.size() ? values[line - 3] : "0") + "\r\n";
  return bytes;
}

// Sets up a run that presses one main-menu command with the two directories
// in ModuleConfig; the run ends at the wait for Enter.
inline void PrepareCommand(ProgramRun& run, char command, const std::string& lordDir, const std::string& moduleDir,
                           bool withConfig = true) {
  if (withConfig) run.WriteFile("TC.Cfg", ConfigFile(lordDir, moduleDir));
  run.Screen
      .Then([=] {
        ModuleConfig.RedDragonDir = lordDir;
        ModuleConfig.ModuleDir = moduleDir;
      })
      .Type(std::string(1, command));
}

}  // namespace module_list_test_helpers
