#include "dos/dos_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>

namespace {

bool Exists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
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

}  // namespace

std::string ResolveDosPath(std::string_view path) {
  std::string resolved;
  bool searching = true;
  size_t start = 0;
  if (!path.empty() && (path[0] == '/' || path[0] == '\\')) {
    resolved.push_back('/');  // assigning "/" trips a false -Wrestrict in g++ 12
    start = 1;
  }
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
