#include "dos/root_owned_path.h"

#include <pwd.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <filesystem>

namespace {

// Where the path leads, or the nearest existing directory above it.
std::optional<std::string> ExistingTarget(std::filesystem::path path) {
  std::error_code ignored;
  path = std::filesystem::absolute(path, ignored).lexically_normal();
  for (;;) {
    char real[PATH_MAX];
    if (realpath(path.c_str(), real)) return std::string(real);
    if (!path.has_relative_path()) return std::nullopt;
    path = path.parent_path();
  }
}

bool OthersCanChange(const struct stat& info, bool last) {
  if (info.st_uid != 0) return true;
  if ((info.st_mode & (S_IWGRP | S_IWOTH)) == 0) return false;
  // In a sticky directory only root and each entry's owner may replace the
  // entry, and the entry below is checked in turn.
  return last || !S_ISDIR(info.st_mode) || (info.st_mode & S_ISVTX) == 0;
}

}  // namespace

std::optional<ForeignWriter> WriterOtherThanRoot(const std::string& path) {
  const std::optional<std::string> target = ExistingTarget(path);
  if (!target) return ForeignWriter{path, 0};
  std::filesystem::path at;
  const std::filesystem::path whole(*target);
  for (auto part = whole.begin(); part != whole.end(); ++part) {
    at /= *part;
    struct stat info;
    if (lstat(at.c_str(), &info) != 0) return ForeignWriter{at.string(), 0};
    if (OthersCanChange(info, std::next(part) == whole.end())) return ForeignWriter{at.string(), info.st_uid};
  }
  return std::nullopt;
}

std::string UserName(uid_t uid) {
  const passwd* user = getpwuid(uid);
  return user != nullptr ? user->pw_name : std::to_string(uid);
}
