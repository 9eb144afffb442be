#pragma once
// Lord's list that names the module only under another module directory
// than module-dir's: install and uninstall change nothing, and check says
// which entry it is.
#include <optional>
#include <string>

#include "lord/module_list.h"

struct ElsewhereEntry {
  std::string Line;           // the list's line before the module's name
  bool ProgramFound = false;  // whether the TC.EXE that line starts is there
  // The line starts module-dir's own TC.EXE, but otherwise than install
  // writes it (a hand-edited entry): module-dir is right, the line is not.
  bool ThisProgram = false;
};

// Both directories as ModuleConfig holds them; nothing when the list is
// missing or holds this module directory's entry. A list that cannot be
// read is nothing too, unless stopAt names where that is the run-time
// error.
std::optional<ElsewhereEntry> InstalledElsewhere(const char* stopAt = nullptr);
// The same from what a read of the list found.
std::optional<ElsewhereEntry> ElsewhereIn(const ModuleEntries& found);

// The list's line and the one install writes, both as they would show.
std::string InstalledElsewhereText(const ElsewhereEntry& entry);

// For an entry of ThisProgram: how to mend the line by hand.
std::string ThisProgramFix();
