#include "lord/entry_rule.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string_view>

#include "config/misc_options_screen.h"
#include "config/module_config.h"
#include "dos/dos_error.h"
#include "dos/dos_path.h"
#include "dos/drive_map.h"
#include "dos/end_of_file.h"
#include "dos/open_dos_file.h"
#include "frame/file_exists.h"
#include "frame/text_helpers.h"
#include "lord/dos_names.h"
#include "lord/module_list.h"

namespace {

using enum EntryFault;

std::string Absolute(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::absolute(path.empty() ? "." : path, ignored).lexically_normal().string();
}

// The same directory on disk, whatever the names that lead to it.
bool SameDirectory(const std::string& a, const std::string& b) {
  struct stat first, second;
  return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

// A relative path is one from the current directory, and Lord's is
// Lord's own: there it starts the entry, and TC.EXE reads Lord's files.
bool Relative(const std::string& value) {
  return !value.empty() && value[0] != '\\' && value[0] != '/' && !(value.size() > 1 && value[1] == ':');
}

struct Findings {
  const EntryRules& Rules;
  std::vector<EntryFinding> List;
  bool Exists(const DosFileName& name) const {
    return Rules.StopAt != nullptr ? FileExists(name, Rules.StopAt) : FileExists(name);
  }
  void Add(EntrySubject subject, EntryFault fault, std::string text) {
    List.push_back({subject, fault, std::move(text)});
  }
};

// The value's control character; true when there is one (nothing more can
// be said of such a value).
bool ControlChar(Findings& findings, EntrySubject subject, const char* name, const std::string& value) {
  const size_t at = FindControlChar(value);
  if (at == std::string::npos) return false;
  findings.Add(subject, Value, std::string(name) + " holds the control character " + VisibleText(value.substr(at, 1)));
  return true;
}

// What the DOS program makes of the value: a Linux path it cannot use, or
// a part that is no DOS name.
void DosForm(Findings& findings, EntrySubject subject, const char* name, const std::string& value,
             const std::string& linuxUse) {
  if (value.starts_with('/')) {
    const std::string dos = DosPathOf(FindSettingDirectory(value).LinuxPath);
    findings.Add(subject, Warning,
                 std::string(name) + " " + value + " is a Linux path: " + linuxUse + "; " +
                     (dos.empty() ? "map its drive and set " + std::string(name) + " to that path"
                                  : "set " + std::string(name) + " to " + dos + " before install"));
    return;
  }
  if (std::string problem = DosNameProblem(name, WithBackslash(value)); !problem.empty())
    findings.Add(subject, Value, std::move(problem));
}

// A relative value names, for the DOS programs, a directory from Lord's
// directory; the program finds it from its own. Where the two differ, the
// finding names the one Lord's side would use and the full DOS path to
// set: of the two, the one that holds TC.EXE, or else the one there is.
// Only on a board of mapped drives, the emulator's: a board without a map
// may run its game natively.
void RelativeFromLord(Findings& findings, EntrySubject subject, EntryFault fault, const char* name,
                      const std::string& value, const char* why) {
  if (!Relative(value) || DriveMapText().empty()) return;
  const FoundDirectory lord = FindSettingDirectory(ModuleConfig.RedDragonDir);
  if (!lord.Exists) return;
  const std::optional<std::string> resolved = ResolveDosPath(DosFileName(lord.LinuxPath, WithBackslash(value)));
  const FoundDirectory here = FindSettingDirectory(value);
  if (!resolved || SameDirectory(*resolved, here.LinuxPath)) return;
  const std::string fromLord = Absolute(*resolved);
  // The one that holds the program, or else the one that is there.
  std::error_code ignored;
  const bool lordSide = std::filesystem::is_directory(fromLord, ignored);
  const auto holdsProgram = [&](const std::string& dir) { return findings.Exists(DosFileName(dir, ProgramFileName)); };
  const bool takeLords = lordSide && (!here.Exists || (!holdsProgram(here.LinuxPath) && holdsProgram(fromLord)));
  const std::string full = DosPathOf(takeLords ? fromLord : here.Exists ? here.LinuxPath : "");
  const std::string shown = DosPathOf(fromLord);
  findings.Add(subject, fault,
               std::string(name) + " " + WithBackslash(value) + " is a relative path: " + why + ", where it names " +
                   (shown.empty() ? fromLord : shown) + "; set " + name + " to a full DOS path" +
                   (full.empty() ? "" : ": igmsetup set '" + std::string(name) + "=" + full + "'"));
}

// Where the directory is not there: the unmapped drive or the Linux path
// that is missing. True when it is there. A DOS path is named as install
// uses it, with its final backslash.
bool Present(Findings& findings, EntrySubject subject, const char* name, const std::string& value,
             const FoundDirectory& dir) {
  const std::string shown = std::string(name) + " " + (value.starts_with('/') ? value : WithBackslash(value));
  if (dir.UnmappedDrive != 0)
    findings.Add(subject, Missing, shown + " cannot be reached. " + UnmappedDriveHint(dir.UnmappedDrive));
  else if (!dir.Exists)
    findings.Add(subject, Missing, shown + " is not a directory (" + dir.LinuxPath + ")");
  return dir.UnmappedDrive == 0 && dir.Exists;
}

// The length an append keeps of the list: it cuts the list at a mark
// among its last bytes.
size_t LengthKeptOf(const DosFileName& list, size_t size) {
  int fd = -1;
  if (OpenDosFile(list, O_RDONLY | O_CLOEXEC, IoDirection::Reading, fd) != 0) return size;
  std::string tail(EndMarkSearchLength, '\0');
  const size_t start = size - std::min(size, EndMarkSearchLength);
  const ssize_t got = pread(fd, tail.data(), tail.size(), static_cast<off_t>(start));
  tail.resize(got > 0 ? static_cast<size_t>(got) : 0);
  close(fd);
  return LengthKeptByAppend(tail, start);
}

// Lord reads its list up to the first end-of-file mark, and an append cuts
// the list only at a mark among its last bytes: an entry added after an
// earlier mark is one that Lord never reads. check and install say so
// alike; install goes on. The scan is handed on, so install reads the list
// once for its rules and its own checks.
void EntryAfterEndMark(Findings& findings, const std::string& dir) {
  const std::string list = dir + ListName;
  ListScan scan = ScanList(list, ModuleConfig.ModuleDir, ModuleCommand, DisplayName);
  if (scan.Error != 0) {
    if (findings.Rules.StopAt != nullptr && scan.Error != FileNotFound) InOutCheck(scan.Error, findings.Rules.StopAt);
    return;
  }
  const off_t mark = scan.EndMark;
  const bool lost = mark >= 0 && !scan.LinuxLineEnds && scan.Entries.Entries == 0;
  const size_t size = static_cast<size_t>(scan.Read.st_size);
  if (findings.Rules.Scanned != nullptr) *findings.Rules.Scanned = std::move(scan);
  if (!lost || static_cast<size_t>(mark) >= LengthKeptOf(list, size)) return;
  findings.Add(EntrySubject::RedDragonDir, Warning,
               dir + "3RDPARTY.DAT ends for Lord at the end-of-file mark (character 26) at byte " +
                   std::to_string(mark + 1) + " of " + std::to_string(size) +
                   ": Lord reads no line after it, and so would not read the entry install adds at the end; delete "
                   "the mark, or the lines after it, from the list");
}

void RedDragonDir(Findings& findings, const EntryRules& rules) {
  constexpr auto subject = EntrySubject::RedDragonDir;
  const std::string& value = ModuleConfig.RedDragonDir;
  if (value.empty()) {
    if (rules.LordsDirectory)
      findings.Add(subject, Missing,
                   "red-dragon-dir is empty: set it to Lord's directory, e.g. igmsetup set 'red-dragon-dir=C:\\LORD'");
    return;
  }
  if (ControlChar(findings, subject, "red-dragon-dir", value)) return;
  DosForm(findings, subject, "red-dragon-dir", value, "TC.EXE in its DOS emulator reads Lord's files through it");
  if (!rules.LordsDirectory) return;
  if (!Present(findings, subject, "red-dragon-dir", value, FindSettingDirectory(value))) return;
  RelativeFromLord(findings, subject, Warning, "red-dragon-dir", value, "TC.EXE runs in Lord's directory");
  const std::string dir = WithBackslash(value);
  if (!rules.NewList && !findings.Exists(dir + ListName) && !findings.Exists(dir + NewsName))
    findings.Add(subject, Missing,
                 dir + " holds no 3RDPARTY.DAT yet: if it is Lord's directory, run igmsetup install --new-list");
  else
    EntryAfterEndMark(findings, dir);
}

void ModuleDir(Findings& findings) {
  constexpr auto subject = EntrySubject::ModuleDir;
  const std::string& value = ModuleConfig.ModuleDir;
  if (value.empty()) {
    // Lord starts a bare TC.EXE in its own directory.
    const std::string& lord = ModuleConfig.RedDragonDir;
    if (lord.empty() || FindControlChar(lord) != std::string::npos) return;
    const FoundDirectory lordDir = FindSettingDirectory(lord);
    if (lordDir.Exists && !SameDirectory(lordDir.LinuxPath, "."))
      findings.Add(subject, Value,
                   "module-dir is empty: Lord would start TC.EXE in its own directory; set module-dir to the "
                   "module's DOS directory, e.g. igmsetup set 'module-dir=C:\\DOORS\\TC'");
    return;
  }
  if (ControlChar(findings, subject, "module-dir", value)) return;
  DosForm(findings, subject, "module-dir", value,
          "the host game runs in a DOS emulator and starts the entry by its DOS path");
  if (FindControlChar(ModuleConfig.RedDragonDir) != std::string::npos) return;
  RelativeFromLord(findings, subject, Value, "module-dir", value, "Lord starts the entry in its own directory");
}

void Program(Findings& findings) {
  const std::string& value = ModuleConfig.ModuleDir;
  if (FindControlChar(value) != std::string::npos) return;
  const FoundDirectory dir = FindSettingDirectory(value);
  if (!value.empty() && !Present(findings, EntrySubject::ModuleDir, "module-dir", value, dir)) return;
  const std::string& program = findings.Rules.Program;
  if (findings.Exists(WithBackslash(value) + program)) return;
  findings.Add(EntrySubject::Program, Missing,
               program + " is not in the module directory " + dir.LinuxPath +
                   ": it is no part of this kit but of the module's DOS distribution; put it there");
}

}  // namespace

FoundDirectory FindSettingDirectory(const std::string& value) {
  FoundDirectory dir;
  const std::optional<std::string> path = ResolveDosPath(WithBackslash(value));
  if (!path) {
    dir.UnmappedDrive = UnmappedDriveOfFailure();
    return dir;
  }
  dir.LinuxPath = Absolute(*path);
  if (!dir.LinuxPath.ends_with('/')) dir.LinuxPath += '/';
  std::error_code ignored;
  dir.Exists = std::filesystem::is_directory(dir.LinuxPath, ignored);
  return dir;
}

std::vector<EntryFinding> EntryFindings(const EntryRules& rules) {
  Findings findings{rules, {}};
  RedDragonDir(findings, rules);
  ModuleDir(findings);
  Program(findings);
  return findings.List;
}
