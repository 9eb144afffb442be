#include "dos/dos_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>

#include "dos/dos_error.h"
#include "dos/drive_map.h"

namespace {

char LastUnmappedDrive = 0;

bool Exists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

char UpCase(char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (UpCase(a[i]) != UpCase(b[i])) return false;
  return true;
}

// The entry of directory dir whose name matches part, or empty.
std::string FindIgnoringCase(const std::string& dir, std::string_view part) {
  std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(dir.empty() ? "." : dir.c_str()), closedir);
  if (!listing) return {};
  while (const dirent* entry = readdir(listing.get()))
    if (SameIgnoringCase(entry->d_name, part)) return entry->d_name;
  return {};
}

bool HasDrive(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' && UpCase(path[0]) >= 'A' && UpCase(path[0]) <= 'Z';
}

// Appends the parts of path to resolved, which is taken as it stands.
std::string ResolveBelow(std::string resolved, std::string_view path) {
  bool searching = true;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(start, end - start);
    if (!part.empty()) {
      std::string name(part);
      if (searching && part != "." && part != ".." && !Exists(resolved + name)) {
        const std::string found = FindIgnoringCase(resolved, part);
        if (found.empty())
          searching = false;
        else
          name = found;
      }
      resolved += name;
    }
    if (end < path.size() && !resolved.empty() && resolved.back() != '/') resolved += '/';
    start = end + 1;
  }
  return resolved;
}

}  // namespace

std::optional<std::string> ResolveDosPath(const DosFileName& name) {
  LastUnmappedDrive = 0;
  ClearFailedFile();
  if (!name.LinuxDir.empty()) {
    std::string dir = name.LinuxDir;
    if (dir.back() != '/') dir += '/';
    return ResolveBelow(dir, name.Path);
  }
  const std::string_view path = name.Path;
  if (HasDrive(path)) {
    // "D:TC.CFG" is in the drive's current directory, which an emulator
    // starts at the drive's root.
    std::optional<std::string> dir = DriveDirectory(path[0]);
    if (!dir) {
      LastUnmappedDrive = UpCase(path[0]);
      return std::nullopt;
    }
    if (dir->back() != '/') *dir += '/';
    return ResolveBelow(*dir, path.substr(2));
  }
  if (!path.empty() && (path[0] == '/' || path[0] == '\\')) {
    std::string root;
    root.push_back('/');  // assigning "/" trips a false -Wrestrict in g++ 12
    return ResolveBelow(root, path.substr(1));
  }
  return ResolveBelow({}, path);
}

bool DosNameExists(const DosFileName& name) {
  const std::optional<std::string> path = ResolveDosPath(name);
  return path && Exists(*path);
}

char UnmappedDriveOfLastPath() { return LastUnmappedDrive; }
