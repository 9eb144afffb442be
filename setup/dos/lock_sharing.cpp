/*
 * Finds the mount that holds a path and decides from its type and options whether file locks there
 * reach other machines. LockSharingAt resolves the path's links and reads the mount table;
 * LockSharingIn then goes through that text line by line and keeps the deepest mount point that
 * contains the path. It works on text alone, so it can be run on a made-up table.
 */
#include "dos/lock_sharing.h"

#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

// The mount point as mountinfo writes it: a space, a tab, a line feed and a
// backslash as three octal digits.
std::string Unescaped(std::string_view field) {
  std::string text;
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size()) {
      const std::string digits(field.substr(i + 1, 3));
      char* end = nullptr;
      const long value = std::strtol(digits.c_str(), &end, 8);
      // Only three full octal digits count: in "my\040board" 040 gives 32, a space, and i passes
      // the digits. Anything else keeps its backslash as it stands.
      if (end == digits.c_str() + 3) {
        text += static_cast<char>(value);
        i += 3;
        continue;
      }
    }
    text += field[i];
  }
  return text;
}

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (size_t start = 0; start < line.size();) {
    const size_t end = std::min(line.find(' ', start), line.size());
    if (end > start) fields.push_back(line.substr(start, end - start));
    start = end + 1;
  }
  return fields;
}

bool Within(const std::string& path, const std::string& mountPoint) {
  if (mountPoint == "/") return true;
  // The slash must follow the mount point: "/srv/sshfsx" starts with "/srv/sshfs", but its
  // character 10 is 'x', so it lies outside.
  return path == mountPoint || (path.starts_with(mountPoint) && path[mountPoint.size()] == '/');
}

bool HasOption(std::string_view options, std::string_view option) {
  for (size_t start = 0; start <= options.size();) {
    const size_t end = std::min(options.find(',', start), options.size());
    const std::string_view one = options.substr(start, end - start);
    if (one == option || (option.ends_with('=') && one.starts_with(option))) return true;
    start = end + 1;
  }
  return false;
}

bool LocksStayLocal(std::string_view type, std::string_view options) {
  if (type == "fuse.sshfs") return true;
  if (type == "nfs" || type == "nfs4")
    return HasOption(options, "nolock") || HasOption(options, "local_lock=flock") ||
           HasOption(options, "local_lock=all");
  if (type == "cifs" || type == "smb3") return HasOption(options, "nobrl");
  return false;
}

}  // namespace

LockSharing LockSharingIn(std::string_view mountinfo, const std::string& realPath) {
  LockSharing found;
  size_t longest = 0;
  for (size_t start = 0; start < mountinfo.size();) {
    const size_t end = std::min(mountinfo.find('\n', start), mountinfo.size());
    const std::vector<std::string_view> fields = Fields(mountinfo.substr(start, end - start));
    start = end + 1;
    // ID PARENT MAJOR:MINOR ROOT MOUNTPOINT OPTIONS [OPTIONAL...] - TYPE SOURCE SUPEROPTIONS
    size_t dash = 6;
    while (dash < fields.size() && fields[dash] != "-") ++dash;
    // The optional fields vary in number, so the type is found from the dash; a line without one
    // is passed over.
    if (fields.size() < 6 || dash + 1 >= fields.size()) continue;
    const std::string mountPoint = Unescaped(fields[4]);
    // On equal length the later line wins, as a mount made over another hides it.
    if (!Within(realPath, mountPoint) || mountPoint.size() < longest) continue;
    longest = mountPoint.size();
    const std::string_view type = fields[dash + 1];
    const std::string_view options = dash + 3 < fields.size() ? fields[dash + 3] : std::string_view();
    const std::string allOptions = std::string(fields[5]) + "," + std::string(options);
    found = {std::string(type), !LocksStayLocal(type, allOptions)};
  }
  // With no matching mount the type is empty and Shared stays true.
  return found;
}

LockSharing LockSharingAt(const std::string& path) {
  char real[PATH_MAX];
  // A path that cannot be resolved gives the same defaults.
  if (!realpath(path.c_str(), real)) return {};
  std::ifstream in("/proc/self/mountinfo");
  std::ostringstream text;
  text << in.rdbuf();
  return LockSharingIn(text.str(), real);
}
