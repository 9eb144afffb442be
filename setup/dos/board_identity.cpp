#include "dos/board_identity.h"

#include <grp.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "dos/file_owner.h"
#include "dos/open_dos_file.h"

namespace {

// The identity a WorkingAs holds now; not switched outside every one.
BoardIdentity Held;

// setfsuid and setfsgid report no failure: a second call with an invalid
// id changes nothing and answers the id in force.
bool FsUserIs(uid_t user) { return static_cast<uid_t>(setfsuid(static_cast<uid_t>(-1))) == user; }
bool FsGroupIs(gid_t group) { return static_cast<gid_t>(setfsgid(static_cast<gid_t>(-1))) == group; }

void PutBackOwnIdentity(const std::vector<gid_t>& groups) {
  // The user first: with root's file-system user come root's file
  // capabilities back.
  setfsuid(geteuid());
  setfsgid(getegid());
  [[maybe_unused]] const int restored = setgroups(groups.size(), groups.data());
}

bool TakeIdentity(const BoardIdentity& identity) {
  // Root's own supplementary groups (root's group among them) would give
  // the board's identity more than the board has.
  if (setgroups(1, &identity.Group) != 0) return false;
  setfsgid(identity.Group);
  if (!FsGroupIs(identity.Group)) return false;
  setfsuid(identity.User);
  return FsUserIs(identity.User);
}

std::vector<gid_t> OwnGroups() {
  const int count = getgroups(0, nullptr);
  std::vector<gid_t> groups(count > 0 ? static_cast<size_t>(count) : 0);
  if (count > 0 && getgroups(count, groups.data()) != count) groups.clear();
  return groups;
}

// The owner of the first symbolic link on the way to dir that root did not
// make: a link planted by the board's user leads on with that user's
// rights, also to a directory of root's.
BoardIdentity LinkMakerOnTheWay(const std::filesystem::path& dir) {
  std::error_code ignored;
  std::filesystem::path at;
  for (const std::filesystem::path& part : std::filesystem::absolute(dir, ignored)) {
    at /= part;
    struct stat info;
    if (lstat(at.c_str(), &info) != 0) break;
    if (S_ISLNK(info.st_mode) && info.st_uid != 0) return {true, info.st_uid, info.st_gid};
  }
  return {};
}

}  // namespace

BoardIdentity IdentityForDirectory(const std::string& dir) {
  if (Held.Switched) return Held;
  if (geteuid() != 0) return {};
  std::filesystem::path at = dir.empty() ? "." : dir;
  struct stat info;
  // A directory that is missing now is made by whoever may write above it.
  while (stat(at.c_str(), &info) != 0) {
    std::filesystem::path above = at.parent_path();
    if (above.empty()) above = ".";
    if (above == at) return {};
    at = above;
  }
  const BoardIdentity linkMaker = LinkMakerOnTheWay(at);
  if (linkMaker.Switched && linkMaker.User != info.st_uid) return linkMaker;
  if (info.st_uid == 0) return {};
  return {true, info.st_uid, info.st_gid};
}

BoardIdentity IdentityForPath(const std::string& path) { return IdentityForDirectory(DirectoryOf(path)); }

WorkingAs::WorkingAs(const BoardIdentity& identity) {
  if (!identity.Switched || Held.Switched) return;
  OwnGroups = ::OwnGroups();
  if (!TakeIdentity(identity)) {
    PutBackOwnIdentity(OwnGroups);
    Error = AccessDenied;
    return;
  }
  Switched = true;
  Held = identity;
}

WorkingAs::~WorkingAs() {
  if (!Switched) return;
  PutBackOwnIdentity(OwnGroups);
  Held = BoardIdentity{};
}
