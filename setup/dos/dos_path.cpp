#include "dos/dos_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>
#include <vector>

#include "dos/dos_error.h"
#include "dos/drive_map.h"
#include "dos/file_lookup.h"
#include "dos/file_ops.h"

namespace {

bool Exists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

char UpCase(char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; }

// The system error of the listing that the latest resolution could not
// make; 0 when none failed.
int ScanErrno = 0;

// The entry of directory dir whose name matches part, or empty. A listing
// that cannot be made or read to its end leaves the name unknown, never
// missing: ScanErrno tells why.
std::string FindIgnoringCase(const std::string& dir, std::string_view part) {
  const std::string named = dir.empty() ? "." : dir;
  std::unique_ptr<DIR, int (*)(DIR*)> listing(SysOpenDir(named.c_str()), closedir);
  if (!listing) {
    if (!IsMissingNameError(errno)) ScanErrno = errno;
    return {};
  }
  for (;;) {
    const dirent* entry = SysReadDir(listing.get());
    if (entry == nullptr) {
      ScanErrno = errno;
      return {};
    }
    if (SameIgnoringCase(entry->d_name, part)) return entry->d_name;
  }
}

bool HasDrive(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' && UpCase(path[0]) >= 'A' && UpCase(path[0]) <= 'Z';
}

// The parts between the separators, empty ones too: "\\A\\" is "", "A", "".
std::vector<std::string_view> PartsOf(std::string_view path) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = path.size();
    parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// Appends the parts of path to resolved, which is taken as it stands.
std::string ResolveBelow(std::string resolved, std::string_view path) {
  bool searching = true;
  const std::vector<std::string_view> parts = PartsOf(path);
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string_view part = parts[i];
    if (!part.empty()) {
      std::string name(part);
      if (searching && part != "." && part != ".." && !Exists(resolved + name)) {
        const std::string found = FindIgnoringCase(resolved, part);
        if (ScanErrno != 0) {
          NoteFailedFile(resolved.empty() ? "." : resolved, ScanErrno);
          return {};
        }
        if (found.empty())
          searching = false;
        else
          name = found;
      }
      resolved += name;
    }
    if (i + 1 < parts.size() && !resolved.empty() && resolved.back() != '/') resolved += '/';
  }
  return resolved;
}

// The parts of a path below its drive's root, joined by "/": "." is
// dropped and ".." takes the part before it away, and at the root ".."
// stays there, as on DOS. A path that ends in a separator, "." or ".."
// names a directory and keeps a final "/".
std::string WithinDrive(std::string_view path) {
  std::vector<std::string_view> parts;
  bool directory = false;
  for (const std::string_view part : PartsOf(path)) {
    directory = part.empty() || part == "." || part == "..";
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!directory) {
      parts.push_back(part);
    }
  }
  std::string joined;
  for (const std::string_view part : parts) (joined += part) += '/';
  if (!directory && !joined.empty()) joined.pop_back();
  return joined;
}

// The path, or nullopt for an unmapped drive; a failed listing is left in
// ScanErrno.
std::optional<std::string> ResolveNoted(const DosFileName& name) {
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
      NoteUnmappedDrive(UpCase(path[0]));
      return std::nullopt;
    }
    if (dir->back() != '/') *dir += '/';
    return ResolveBelow(*dir, WithinDrive(path.substr(2)));
  }
  if (!path.empty() && (path[0] == '/' || path[0] == '\\')) {
    std::string root;
    root.push_back('/');  // assigning "/" trips a false -Wrestrict in g++ 12
    return ResolveBelow(root, path.substr(1));
  }
  return ResolveBelow({}, path);
}

}  // namespace

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (UpCase(a[i]) != UpCase(b[i])) return false;
  return true;
}

int ResolveScanError() { return ScanErrno != 0 ? DosErrorFromErrno(ScanErrno, IoDirection::Reading) : 0; }

int UnresolvedPathError() {
  const int scan = ResolveScanError();
  return scan != 0 ? scan : PathNotFound;
}

std::optional<std::string> ResolveDosPath(const DosFileName& name) {
  ClearFailedFile();
  ScanErrno = 0;
  std::optional<std::string> path = ResolveNoted(name);
  if (ScanErrno != 0) return std::nullopt;
  return path;
}
