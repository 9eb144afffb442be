#pragma once
// DOS file names on a Linux file system: "\" and "/" both separate the parts
// of a path, a drive letter stands for the directory the drive map gives
// it, and every part after that is found whatever its letter case on disk.
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// A name as the file operations take it: a DOS path, or a DOS path below a
// Linux directory that is taken as it stands. The program's own directory
// is such a directory: a "\\" in its name is a character, not a separator.
struct DosFileName {
  DosFileName(std::string_view path) : Path(path) {}
  DosFileName(const char* path) : Path(path) {}
  DosFileName(const std::string& path) : Path(path) {}
  DosFileName(std::string linuxDir, std::string_view path) : LinuxDir(std::move(linuxDir)), Path(path) {}
  std::string LinuxDir;  // empty: Path alone
  std::string Path;
};

// Equal but for the letter case of a to z, as DOS compares names.
bool SameIgnoringCase(std::string_view a, std::string_view b);

// The Linux path that a DOS-style path denotes, or nullopt when it names a
// drive that is not mapped. Each existing part is taken under its case on
// disk (an exact match first); the first part that does not exist, and
// everything after it, is kept as the program built it.
// A directory on the way whose listing cannot be made or read (a failing
// disk, a share gone away) leaves the name unknown: nullopt too, with the
// directory and the reason noted for the run-time error.
std::optional<std::string> ResolveDosPath(const DosFileName& name);
// After a nullopt: the DOS error of the listing that failed, 0 for a drive
// that is not mapped.
int ResolveScanError();
// After a nullopt: that error, or path not found for a drive not mapped.
int UnresolvedPathError();
