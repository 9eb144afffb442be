#pragma once
// Whether the host game can use the entry that install writes: one rule
// for check, the install command and the screen's (I), so that all three
// name each problem in the same words. It reads the two directories as
// ModuleConfig holds them and looks at the files; it changes nothing.
#include <optional>
#include <string>
#include <vector>

#include "config/module_names.h"

struct ListScan;

enum class EntrySubject { RedDragonDir, ModuleDir, Program, GameRights };

// Warning: said, and install goes on. Value: a setting's value makes the
// entry unusable (a command exits 65). Missing: a file or directory is not
// there (66). Rights: the user the game runs as could not use a file or
// directory after the change (77; game_rights.h).
enum class EntryFault { Warning, Value, Missing, Rights };

struct EntryFinding {
  EntrySubject Subject;
  EntryFault Fault;
  std::string Text;
};

struct EntryRules {
  // The commands need red-dragon-dir to be Lord's directory, one that holds
  // its list or its news; the screen keeps the DOS layout where the setup
  // runs in Lord's directory and makes the list wherever it points.
  bool LordsDirectory = false;
  // install --new-list: an existing directory without a list will do.
  bool NewList = false;
  // Where a look-up that fails otherwise than "no such file" stops the
  // program with the run-time error (install); without it, such a file
  // counts as missing (check's report).
  const char* StopAt = nullptr;
  // Where given, the scan of Lord's list that the rules made, for install's
  // own checks (left as it is where they made none).
  ListScan* Scanned = nullptr;
  // The program the entry starts, in the module directory.
  std::string Program = ProgramFileName;
};

std::vector<EntryFinding> EntryFindings(const EntryRules& rules);

// True for a finding that stops install.
constexpr bool Refuses(const EntryFinding& finding) { return finding.Fault != EntryFault::Warning; }

// A directory setting's value as the file operations find it on disk.
struct FoundDirectory {
  std::string LinuxPath;  // absolute, as resolved
  bool Exists = false;
  char UnmappedDrive = 0;  // the drive letter when the value's drive is not mapped
};
FoundDirectory FindSettingDirectory(const std::string& value);
