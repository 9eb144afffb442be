#include "lord/dos_names.h"

#include <algorithm>
#include <filesystem>
#include <string_view>

#include "dos/drive_map.h"
#include "frame/text_helpers.h"

namespace {

// Characters that no DOS file name holds (besides those below 32).
constexpr std::string_view Forbidden = " \"*+,./:;<=>?[\\]|\x7F";

bool Allowed(char c) { return static_cast<unsigned char>(c) >= 32 && Forbidden.find(c) == std::string_view::npos; }

// At most 8 characters, then a dot and at most 3.
bool IsShortName(std::string_view part) {
  const size_t dot = part.find('.');
  const std::string_view name = part.substr(0, dot);
  const std::string_view extension = dot == std::string_view::npos ? "" : part.substr(dot + 1);
  return !name.empty() && name.size() <= 8 && extension.size() <= 3 && std::all_of(name.begin(), name.end(), Allowed) &&
         std::all_of(extension.begin(), extension.end(), Allowed);
}

// The first 8 characters DOS allows, as a name to rename the part to.
std::string ShortNameFor(std::string_view part) {
  std::string name;
  for (char c : part)
    if (Allowed(c) && name.size() < 8) name += UpCaseChar(c);
  return name.empty() ? "MODULE" : name;
}

}  // namespace

std::string DosNameProblem(const char* setting, const std::string& value) {
  std::string_view path = value;
  if (path.starts_with('/')) return {};
  if (path.size() >= 2 && path[1] == ':') path.remove_prefix(2);
  size_t start = 0;
  while (start <= path.size()) {
    const size_t end = std::min(path.find_first_of("\\/", start), path.size());
    const std::string_view part = path.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == "." || part == ".." || IsShortName(part)) continue;
    return std::string(setting) + " " + value + ": \"" + std::string(part) +
           "\" is no DOS name (at most 8 characters, a dot and 3, without spaces "
           "or \"*+,./:;<=>?[\\]|): rename the directory to an 8.3 name such as " +
           ShortNameFor(part) + ", and " + setting + " with it";
  }
  return {};
}

std::string DosPathOf(const std::string& linuxPath) {
  std::error_code ignored;
  const std::filesystem::path dir = std::filesystem::weakly_canonical(linuxPath, ignored);
  for (char drive = 'A'; drive <= 'Z'; ++drive) {
    const std::optional<std::string> root = DriveDirectory(drive);
    if (!root) continue;
    const std::filesystem::path base = std::filesystem::weakly_canonical(*root, ignored);
    const std::filesystem::path rest = dir.lexically_relative(base);
    if (rest.empty() || *rest.begin() == "..") continue;
    std::string dos = std::string(1, drive) + ":\\";
    for (const auto& part : rest)
      if (!part.empty() && part != ".") dos += UpCaseString(part.string()) + "\\";
    return dos;
  }
  return {};
}
