#include "dos/file_owner.h"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "dos/root_owned_path.h"

std::string DirectoryOf(const std::string& path) {
  const std::string dir = std::filesystem::path(path).parent_path().string();
  return dir.empty() ? "." : dir;
}

std::string OwnerName(uid_t uid, gid_t gid) {
  const group* entry = getgrgid(gid);
  return UserName(uid) + ":" + (entry != nullptr ? std::string(entry->gr_name) : std::to_string(gid));
}

void SetOwner(int fd, const std::optional<FileOwner>& owner) {
  if (!owner) return;
  // One at a time: a user who may not give the file away may still give it
  // a group of his. A failure (or a file system without owners) leaves the
  // file the process's, as any file it writes.
  [[maybe_unused]] const int user = fchown(fd, owner->User, static_cast<gid_t>(-1));
  [[maybe_unused]] const int group = fchown(fd, static_cast<uid_t>(-1), owner->Group);
}
