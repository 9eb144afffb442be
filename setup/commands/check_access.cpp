#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

#include "commands/check_findings.h"
#include "dos/board_identity.h"

namespace {

std::string UserName(uid_t uid) {
  const passwd* user = getpwuid(uid);
  return user != nullptr ? user->pw_name : std::to_string(uid);
}

std::string GroupName(gid_t gid) {
  const group* entry = getgrgid(gid);
  return entry != nullptr ? entry->gr_name : std::to_string(gid);
}

// The groups of this process: its own and the supplementary ones.
bool InOwnGroups(gid_t gid) {
  if (gid == getegid()) return true;
  std::vector<gid_t> groups(static_cast<size_t>(std::max(getgroups(0, nullptr), 0)));
  const int count = getgroups(static_cast<int>(groups.size()), groups.data());
  return count > 0 && std::find(groups.begin(), groups.begin() + count, gid) != groups.begin() + count;
}

}  // namespace

WorkUser WorkUserIn(const std::string& dir) {
  const BoardIdentity identity = IdentityForDirectory(dir);
  if (identity.Switched) return {identity.User, identity.Group, true, UserName(identity.User)};
  return {geteuid(), getegid(), false, UserName(geteuid())};
}

bool Allows(const WorkUser& user, const struct stat& file, int need) {
  if (user.Uid == 0) return true;
  const bool group = user.OnlyGroup ? file.st_gid == user.Gid : InOwnGroups(file.st_gid);
  const mode_t bits = file.st_uid == user.Uid ? file.st_mode >> 6 : group ? file.st_mode >> 3 : file.st_mode;
  return (static_cast<int>(bits) & need) == need;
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
