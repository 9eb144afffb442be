#pragma once
// The module's entry in Lord's list of in-game modules, 3RDPARTY.DAT, and
// its announcement in Lord's news, Lognow.txt. Both routines take the
// module's command line and display name, write their progress below the
// main menu and return; a failed removal ends the program.
#include <sys/stat.h>

#include <string>
#include <string_view>
#include <vector>

#include "dos/dos_path.h"

struct MiscOptionItem;

// Lord's list and news, created under these names where missing; an
// existing one is found whatever its letter case.
constexpr const char* ListName = "3rdparty.dat";
constexpr const char* NewsName = "Lognow.txt";
// The list's numbered backups' 8.3 stem (numbered_backups.h); the news
// are only appended to and have none.
constexpr const char* ListBackupStem = "3RDPARTY";

// How a call ended, for callers that report more than the screen shows.
// PathRefused: a directory setting's value makes an entry that the host
// game cannot start; ProgramNotFound: a directory or TC.EXE is missing.
enum class ListOutcome {
  Installed,
  AlreadyInstalled,
  ProgramNotFound,
  Removed,
  NotInstalled,
  ListNotFound,
  PathRefused
};

struct ListScan;

// known: the list as install's checks read it, which stands for the list
// while the list is that file still, unchanged.
ListOutcome InstallModule(const std::string& commandLine, const std::string& displayName,
                          const ListScan* known = nullptr);
ListOutcome RemoveModule(const std::string& commandLine, const std::string& displayName);

// The main menu's I and U commands between the menu and their wait for
// Enter, which igmsetup install and uninstall run too.
ListOutcome InstallCommand(const ListScan* known = nullptr);
// Removal only when TC.Cfg is in the current directory.
ListOutcome UninstallCommand();

// What Lord's list holds of the module, for reports beyond the screen's:
// the entries that uninstall removes for this module directory, and the
// module's display-name lines, with the line before each that is not such
// an entry (the entry of another directory, as uninstall leaves it).
struct ModuleEntries {
  int Error = 0;  // the DOS error of reading the list
  size_t Entries = 0, Names = 0;
  std::vector<std::string> OtherEntries;
};
// Both directories as the configuration holds them.
ModuleEntries FindModuleEntries(const std::string& lordDir, const std::string& moduleDir);
// The same in a copy of the list, such as a backup.
ModuleEntries FindModuleEntriesIn(const DosFileName& list, const std::string& moduleDir);

// The line that uninstall takes for a module directory's entry, matchLine
// (the directory and the command line): DOS names ignore letter case (the
// saves upper-case the directories), and "/" and "\\" both separate parts.
bool IsEntryLine(std::string_view line, std::string_view matchLine);

// What one read of Lord's list tells install and its checks.
struct ListScan {
  int Error = 0;        // the DOS error of reading the list
  struct stat Read {};  // the list as it was read
  ModuleEntries Entries;
  // A line that is the bare command line or the display name: the entry
  // install looks for.
  bool Holds = false;
  // A line feed without a carriage return before it, which Lord reads as
  // part of a line (install mends it).
  bool LinuxLineEnds = false;
  // Where Lord stops reading: the first end-of-file mark, -1 for none.
  off_t EndMark = -1;
};
ListScan ScanList(const DosFileName& list, const std::string& moduleDir, const std::string& commandLine,
                  const std::string& displayName);
// Lord's list of the directories in ModuleConfig for install: none (Error
// FileNotFound) where there is no list; a failed look-up or read stops at
// location.
ListScan ScanListForInstall(std::string_view location);

// The first directory setting that holds a control character, which
// install and uninstall refuse before any file work; nullptr when none.
const MiscOptionItem* DirectoryWithControlChar();

// Writes the message in the current colour and ends the program with 1.
[[noreturn]] void FatalError(std::string_view message);
