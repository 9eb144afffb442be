#include "commands/installed_elsewhere.h"

#include "config/module_config.h"
#include "config/module_names.h"
#include "dos/dos_error.h"
#include "frame/file_exists.h"
#include "frame/text_helpers.h"
#include "lord/module_list.h"

std::optional<ElsewhereEntry> InstalledElsewhere(const char* stopAt) {
  const ModuleEntries found = FindModuleEntries(ModuleConfig.RedDragonDir, ModuleConfig.ModuleDir);
  if (stopAt != nullptr && found.Error != FileNotFound) InOutCheck(found.Error, stopAt);
  return ElsewhereIn(found);
}

std::optional<ElsewhereEntry> ElsewhereIn(const ModuleEntries& found) {
  if (found.Error != 0 || found.Entries != 0 || found.OtherEntries.empty()) return std::nullopt;
  ElsewhereEntry entry{found.OtherEntries.front()};
  // The line's program as DOS finds it from Lord's directory: its first word.
  const std::string program = NthWord(1, entry.Line, CharSetOf(" "));
  entry.ProgramFound = !program.empty() && program.find('`') == std::string::npos && FileExists(program);
  entry.ThisProgram = IsEntryLine(program, WithBackslash(ModuleConfig.ModuleDir) + ProgramFileName);
  return entry;
}

namespace {

std::string OwnLine() { return WithBackslash(ModuleConfig.ModuleDir) + ModuleCommand; }

}  // namespace

std::string InstalledElsewhereText(const ElsewhereEntry& entry) {
  // The list's line is another program's text: shown, never sent as it is.
  return "3RDPARTY.DAT holds the module as \"" + VisibleText(entry.Line) + "\", not as \"" + OwnLine() + "\"";
}

std::string ThisProgramFix() {
  return "that line starts module-dir's own " + std::string(ProgramFileName) +
         ", written otherwise than install writes it: change it in 3RDPARTY.DAT to \"" + OwnLine() +
         "\", or delete it and the line after it";
}
