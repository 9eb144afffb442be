#include "dos/drive_map.h"

#include <cstdlib>
#include <filesystem>

#include "dos/dosbox_mounts.h"

namespace {

DriveMapRecord Drives;
std::string Origin;

int DriveIndex(char drive) {
  if (drive >= 'a' && drive <= 'z') return drive - 'a';
  if (drive >= 'A' && drive <= 'Z') return drive - 'A';
  return -1;
}

std::string Quoted(std::string_view text) { return std::string("\"").append(text).append("\""); }

}  // namespace

std::string ParseDriveMap(std::string_view text, DriveMapRecord& map) {
  DriveMapRecord parsed;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(';', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view entry = text.substr(start, end - start);
    start = end + 1;
    if (entry.empty()) continue;  // "C=/a;" and ";;" map nothing more
    const int index = DriveIndex(entry[0]);
    if (index < 0 || entry.size() < 2 || entry[1] != '=')
      return Quoted(entry) + " is not a drive letter, \"=\" and a directory";
    if (entry.size() == 2) return Quoted(entry) + " names no directory";
    if (!parsed[index].empty()) return "drive " + std::string(1, char('A' + index)) + ": is mapped twice";
    parsed[index] = entry.substr(2);
  }
  map = parsed;
  return {};
}

std::string SetDriveMap(std::string_view text, std::string_view origin) {
  if (!text.starts_with('@')) {
    std::string error = ParseDriveMap(text, Drives);
    if (error.empty()) Origin = origin;
    return error;
  }
  // Read where the program was started, before a command leaves for the
  // program's own directory.
  if (text.size() == 1) return "\"@\" names no DOSBox configuration file";
  std::error_code ignored;
  const std::string file = std::filesystem::absolute(std::string(text.substr(1)), ignored).lexically_normal().string();
  if (std::string error = ReadDosboxMounts(file, Drives); !error.empty()) return error;
  Origin = std::string(origin) + ", the mount lines of " + file;
  return {};
}

std::string SetDriveMapFromEnvironment() {
  const char* text = std::getenv("IGMSETUP_DRIVES");
  return SetDriveMap(text ? text : "", "IGMSETUP_DRIVES");
}

std::string DriveMapText() {
  std::string text;
  for (int index = 0; index < 26; ++index)
    if (!Drives[index].empty()) text += std::string(text.empty() ? "" : ";") + char('A' + index) + "=" + Drives[index];
  return text;
}

std::string DriveMapOrigin() { return DriveMapText().empty() ? std::string() : Origin; }

std::optional<std::string> DriveDirectory(char drive) {
  const int index = DriveIndex(drive);
  if (index < 0 || Drives[index].empty()) return std::nullopt;
  return Drives[index];
}

std::string UnmappedDriveHint(char drive) {
  const char letter = char('A' + DriveIndex(drive));
  return std::string("Drive ") + letter + ": is not mapped: set IGMSETUP_DRIVES=" + letter +
         "=/path or --drives=@dosbox.conf";
}
