#include "dos/run_identity.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "console/console_streams.h"
#include "console/visible_text.h"
#include "dos/dos_error.h"
#include "dos/file_owner.h"
#include "dos/open_dos_file.h"
#include "dos/root_owned_path.h"

namespace {

std::string SudoUser(uid_t uid) {
  const passwd* user = getpwuid(uid);
  return user != nullptr ? std::string(user->pw_name) : "'#" + std::to_string(uid) + "'";
}

// For good: real, effective and saved ids, and no way back to root.
bool BecomeUser(uid_t uid, gid_t group, const std::vector<gid_t>& groups) {
  if (setgroups(groups.size(), groups.data()) != 0) return false;
  if (setresgid(group, group, group) != 0 || setresuid(uid, uid, uid) != 0) return false;
  uid_t ruid, euid, suid;
  gid_t rgid, egid, sgid;
  if (getresuid(&ruid, &euid, &suid) != 0 || ruid != uid || euid != uid || suid != uid) return false;
  if (getresgid(&rgid, &egid, &sgid) != 0 || rgid != group || egid != group || sgid != group) return false;
  return setuid(0) != 0 && seteuid(0) != 0;
}

// The directory as the name gives it: a DOS path's own words, or the
// Linux directory.
std::string DirectoryNamed(const std::string& linuxPath, const DosFileName& name) {
  const size_t separator = name.Path.find_last_of("/\\");
  if (name.LinuxDir.empty() && separator != std::string::npos) return name.Path.substr(0, separator + 1);
  std::error_code ignored;
  return std::filesystem::absolute(DirectoryOf(linuxPath), ignored).lexically_normal().string();
}

}  // namespace

std::vector<gid_t> UserGroups(uid_t uid, gid_t& group) {
  const passwd* user = getpwuid(uid);
  if (user == nullptr) return {group};
  group = user->pw_gid;
  int count = 64;
  std::vector<gid_t> groups(static_cast<size_t>(count));
  if (getgrouplist(user->pw_name, group, groups.data(), &count) < 0) {
    groups.resize(static_cast<size_t>(count));
    if (getgrouplist(user->pw_name, group, groups.data(), &count) < 0) return {group};
  }
  groups.resize(static_cast<size_t>(count));
  return groups;
}

std::string ProgramFileRefusal(const std::string& programFile) {
  if (geteuid() != 0) return {};
  const std::optional<ForeignWriter> writer = WriterOtherThanRoot(programFile);
  if (!writer) return {};
  const std::string who = writer->Owner != 0 ? UserName(writer->Owner) : "a user other than root";
  return "refusing to run as root: " + VisibleText(writer->Path) + " can be changed by " + who +
         ". Run igmsetup as the board's user (sudo -u " + (writer->Owner != 0 ? SudoUser(writer->Owner) : "USER") +
         " ./igmsetup), or as root only from a copy that root alone can change, with -C for the module's "
         "directory (sudo /usr/local/bin/igmsetup -C /srv/bbs/doors/tc)";
}

std::string TakeRunIdentity(const std::string& moduleDir) {
  if (geteuid() != 0) return {};
  struct stat info;
  if (stat(moduleDir.c_str(), &info) != 0) return VisibleText(moduleDir) + ": " + std::strerror(errno);
  if (info.st_uid == 0) return {};
  gid_t group = info.st_gid;
  const std::vector<gid_t> groups = UserGroups(info.st_uid, group);
  if (!BecomeUser(info.st_uid, group, groups))
    return "cannot become " + UserName(info.st_uid) + ", the owner of " + VisibleText(moduleDir) + ": " +
           std::strerror(errno);
  return {};
}

int CheckRootsDirectory(const std::string& linuxPath, const DosFileName& name) {
  if (geteuid() != 0) return 0;
  char real[PATH_MAX];
  const std::string target = realpath(linuxPath.c_str(), real) ? std::string(real) : linuxPath;
  const std::optional<ForeignWriter> writer = WriterOtherThanRoot(DirectoryOf(target));
  if (!writer) return 0;
  const std::string dir = VisibleText(DirectoryNamed(linuxPath, name));
  StartErrorMessage();
  if (writer->Owner != 0)
    ConsoleOut << dir << " belongs to " << UserName(writer->Owner) << ": run igmsetup as " << UserName(writer->Owner)
               << ", e.g. sudo -u " << SudoUser(writer->Owner) << " ./igmsetup" << LineEnd;
  else
    ConsoleOut << dir << " can be changed by users other than root: run igmsetup as the board's user, "
               << "e.g. sudo -u bbs ./igmsetup" << LineEnd;
  NoteFailedFile(writer->Path, EACCES);
  return AccessDenied;
}
