#include <fcntl.h>
#include <grp.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <string_view>

#include "commands/check_findings.h"
#include "dos/root_owned_path.h"

namespace {

std::string GroupName(gid_t gid) {
  const group* entry = getgrgid(gid);
  return entry != nullptr ? entry->gr_name : std::to_string(gid);
}

}  // namespace

std::string WorkUserName() { return UserName(geteuid()); }

bool Allows(const std::string& path, int need) {
  // The system answers for the run's own identity, read-only mounts and
  // access lists included.
  return faccessat(AT_FDCWD, path.c_str(), need, AT_EACCESS) == 0;
}

std::string OwnerName(uid_t uid, gid_t gid) { return UserName(uid) + ":" + GroupName(gid); }

std::string ShellWord(const std::string& path) {
  const bool plain = !path.empty() && std::all_of(path.begin(), path.end(), [](unsigned char c) {
    return std::isalnum(c) || std::string_view("/._-+,:@%").find(char(c)) != std::string_view::npos;
  });
  if (plain) return path;
  std::string quoted = "'";
  for (char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}
