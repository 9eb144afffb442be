#pragma once
// What igmsetup check finds, one line each.
#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

#include "console/output_choice.h"

enum class FindingLevel { Ok, Warning, Error };

struct Finding {
  FindingLevel Level;
  std::string Text;
};

// The terminal that the screen would use: TERM, whether standard input and
// output are terminals, and the size; without any terminal, that the
// commands need none.
Finding TerminalFinding(const OutputChoice* screen);

// A directory setting's value as DOS reads it: an ERROR for a part that is
// no 8.3 name. Nothing for a Linux path (starting with "/").
std::optional<Finding> DosNameFinding(const char* setting, const std::string& value);
// The WARNING for a module directory given as a Linux path, which the host
// game in its emulator cannot start; linuxPath is where it leads.
std::optional<Finding> LinuxModuleDirFinding(const std::string& value, const std::string& linuxPath);

// The user whose rights the file work in a directory has: this process's,
// or, for root, the directory's owner and group, as whom root works there
// (its only group then).
struct WorkUser {
  uid_t Uid;
  gid_t Gid;
  bool OnlyGroup;
  std::string Name;
};
WorkUser WorkUserIn(const std::string& dir);
// True when the user's rights allow every bit of need (4 read, 2 write,
// 1 search) on the file.
bool Allows(const WorkUser& user, const struct stat& file, int need);

// The numbered backups: how many, when the newest was made, and a backup
// directory that cannot be written (an ERROR); and a TC.Cfg that holds
// exactly the delivered values (TC.Dfl) where a backup holds others, with
// the restore that puts those back (an ERROR while Lord's list, as they
// name it, holds the module).
std::vector<Finding> BackupFindings();

// "user:group" by name, or by number where the system has no name.
std::string OwnerName(uid_t uid, gid_t gid);
// A path as a shell takes it, quoted where it must be.
std::string ShellWord(const std::string& path);
