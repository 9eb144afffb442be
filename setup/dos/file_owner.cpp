#include "dos/file_owner.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

std::string DirectoryOf(const std::string& path) {
  const std::string dir = std::filesystem::path(path).parent_path().string();
  return dir.empty() ? "." : dir;
}

std::optional<FileOwner> OwnerOfNewFile(const std::string& path) {
  if (geteuid() != 0) return std::nullopt;
  struct stat info;
  if (stat(DirectoryOf(path).c_str(), &info) != 0) return std::nullopt;
  return FileOwner{info.st_uid, info.st_gid};
}

void SetOwner(int fd, const std::optional<FileOwner>& owner) {
  if (!owner) return;
  // A failure (neither root nor the old file's owner, or a file system
  // without owners) leaves the file the process's, as any file it writes.
  if (fchown(fd, owner->User, owner->Group) != 0) return;
}
