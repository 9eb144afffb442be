#include "lord/entry_rule.h"

#include <sys/stat.h>

#include <filesystem>

#include "config/misc_options_screen.h"
#include "config/module_config.h"
#include "dos/dos_error.h"
#include "dos/dos_path.h"
#include "dos/drive_map.h"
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
  const std::string dir = WithBackslash(value);
  if (!rules.NewList && !findings.Exists(dir + ListName) && !findings.Exists(dir + NewsName))
    findings.Add(subject, Missing,
                 dir + " holds no 3RDPARTY.DAT yet: if it is Lord's directory, run igmsetup install --new-list");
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
