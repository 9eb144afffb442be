#pragma once
// One identity for the whole run. Started as root, the program becomes the
// owner of the module's directory for good (that user's groups, group and
// user, real, effective and saved) before it reads any file, and does all
// its work with that user's rights alone: a link or a setting that the
// board's user prepared leads only where that user could go anyway. Where
// the module's directory is root's, the run stays root's, and works only
// in directories that no other user can change.
#include <sys/types.h>

#include <string>
#include <vector>

#include "dos/dos_path.h"

// Exit code of a run that refuses to work as root (EX_NOPERM of sysexits).
constexpr int RootRefusedExitCode = 77;

// Started as root from a program file that another user can change (the
// file or a directory above it), the reason to refuse and what to do;
// otherwise empty.
std::string ProgramFileRefusal(const std::string& programFile);

// The user's groups as the system lists them, with group set to the
// user's own; a user the system does not know has group alone.
std::vector<gid_t> UserGroups(uid_t uid, gid_t& group);

// Takes the run's identity from the module's directory; an empty text, or
// the reason the run must not go on. Changes nothing for a run not
// started as root.
std::string TakeRunIdentity(const std::string& moduleDir);

// For a run that stays root's: 0 when only root can change the directory
// that the Linux path (a link's target) is in, otherwise, after the message
// naming the directory as name gives it and the user to run as, the DOS
// error access denied. 0 for every other run.
int CheckRootsDirectory(const std::string& linuxPath, const DosFileName& name);
