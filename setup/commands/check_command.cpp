#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>

#include "commands/check_findings.h"
#include "commands/commands.h"
#include "config/bank_config.h"
#include "config/module_config.h"
#include "config/module_names.h"
#include "dos/dos_path.h"
#include "dos/drive_map.h"
#include "dos/text_reader.h"
#include "frame/file_exists.h"
#include "frame/program_dir.h"
#include "frame/text_helpers.h"

namespace {

using enum FindingLevel;

constexpr int ConfigLines = 22;
constexpr const char* ProgramName = "TC.EXE";

std::string FindingLine(const Finding& finding) {
  static constexpr const char* Levels[] = {"OK", "WARNING", "ERROR"};
  return std::string(Levels[static_cast<int>(finding.Level)]) + ": " + finding.Text;
}

struct Report {
  PlainLines& Output;
  bool SawError = false;

  void Add(const Finding& finding) {
    SawError = SawError || finding.Level == Error;
    Output.Line(FindingLine(finding));
  }
};

// Reads the file by the DOS text rules. Its lines, or the DOS error.
int ReadLines(const DosFileName& dosPath, std::vector<std::string>& lines) {
  TextReader reader;
  if (const int error = OpenTextForReading(reader, dosPath)) return error;
  std::string line;
  while (!TextEof(reader)) {
    if (const int error = ReadTextLine(reader, line)) return error;
    lines.push_back(line);
  }
  return CloseText(reader);
}

// TC.Cfg as start-up reads it; true when the settings could be loaded.
bool CheckModuleConfig(Report& report) {
  const DosFileName path{ProgramDir(), ConfigFileName};
  const std::string where = " in " + ProgramDir();
  if (!FileExists(path)) {
    report.Add({Error, std::string(ConfigFileName) + " not found" + where + ": every setting is empty"});
    return false;
  }
  std::vector<std::string> lines;
  if (const int error = ReadLines(path, lines)) {
    report.Add({Error, std::string(ConfigFileName) + where + " cannot be read: DOS error " + std::to_string(error)});
    return false;
  }
  const std::string count = std::to_string(lines.size()) + (lines.size() == 1 ? " line" : " lines");
  if (lines.size() == ConfigLines)
    report.Add({Ok, std::string(ConfigFileName) + " found" + where + ", " + count});
  else
    report.Add({Warning, std::string(ConfigFileName) + where + " has " + count + ", not 22"});
  // The screens save it here, and uninstall looks for it here.
  if (!FileExists(ConfigFileName))
    report.Add({Warning, std::string(ConfigFileName) + " is not in the current directory: uninstall removes nothing"});
  LoadModuleConfig(path);
  return true;
}

// A directory setting's value as the file operations find it on disk.
struct FoundDirectory {
  std::string LinuxPath;
  bool Exists = false;
  char UnmappedDrive = 0;  // the drive letter when the value's drive is not mapped
};

FoundDirectory FindSettingDirectory(const std::string& value) {
  FoundDirectory dir;
  const std::optional<std::string> path = ResolveDosPath(WithBackslash(value));
  if (!path) {
    dir.UnmappedDrive = UnmappedDriveOfLastPath();
    return dir;
  }
  std::error_code ignored;
  dir.LinuxPath = std::filesystem::absolute(*path, ignored).string();
  dir.Exists = std::filesystem::is_directory(dir.LinuxPath, ignored);
  return dir;
}

// The directory, or nothing when the setting does not lead to one.
std::optional<std::string> CheckDirectory(Report& report, const char* name, const std::string& value) {
  if (value.empty()) {
    report.Add({Warning, std::string(name) + " is empty: the current directory is used"});
    return "";
  }
  if (const size_t at = FindControlChar(value); at != std::string::npos) {
    report.Add({Error, std::string(name) + " holds the control character " + VisibleText(value.substr(at, 1)) +
                           ": install and uninstall refuse it"});
    return std::nullopt;
  }
  const FoundDirectory dir = FindSettingDirectory(value);
  if (dir.UnmappedDrive != 0) {
    report.Add(
        {Error, std::string(name) + " " + value + " cannot be reached. " + UnmappedDriveHint(dir.UnmappedDrive)});
    return std::nullopt;
  }
  if (!dir.Exists) {
    report.Add({Error, std::string(name) + " " + value + " is not a directory (" + dir.LinuxPath + ")"});
    return std::nullopt;
  }
  report.Add({Ok, std::string(name) + " " + value + " is " + dir.LinuxPath});
  return WithBackslash(value);
}

void CheckProgram(Report& report, const std::string& moduleDir) {
  if (FileExists(moduleDir + ProgramName))
    report.Add({Ok, std::string(ProgramName) + " found in the module directory"});
  else
    report.Add({Error, std::string(ProgramName) + " not found in the module directory: install stops there"});
}

std::string Times(size_t n) { return n == 1 ? "once" : std::to_string(n) + " times"; }

void CheckModuleList(Report& report, const std::string& lordDir, const std::string& moduleDir) {
  std::vector<std::string> lines;
  const std::string path = lordDir + "3rdparty.dat";
  if (!FileExists(path)) {
    report.Add({Warning, "3RDPARTY.DAT not found in Lord's directory: install creates it"});
    return;
  }
  if (const int error = ReadLines(path, lines)) {
    report.Add({Error, "3RDPARTY.DAT cannot be read: DOS error " + std::to_string(error)});
    return;
  }
  const std::string entry = moduleDir + CommandLine;
  size_t entries = 0, names = 0;
  for (const std::string& line : lines) {
    entries += line == entry;
    names += line == DisplayName;
  }
  if (names > entries)
    report.Add({Warning, "3RDPARTY.DAT names the module " + Times(names) + ", with this module directory " +
                             Times(entries) + ": uninstall removes only those"});
  else if (entries > 1)
    report.Add({Warning, "3RDPARTY.DAT holds the module's entry " + Times(entries)});
  else if (entries == 1)
    report.Add({Ok, "3RDPARTY.DAT holds the module's entry once"});
  else
    report.Add({Ok, "3RDPARTY.DAT found; the module is not installed"});
}

void CheckNews(Report& report, const std::string& lordDir) {
  if (FileExists(lordDir + "Lognow.txt"))
    report.Add({Ok, "Lognow.txt found in Lord's directory"});
  else
    report.Add({Warning, "Lognow.txt not found in Lord's directory: install announces nothing"});
}

std::string OwnerOf(const struct stat& info) { return std::to_string(info.st_uid) + ":" + std::to_string(info.st_gid); }

// Every file that the program writes, against the owner of Lord's
// directory, the board's.
void CheckOwners(Report& report, const std::string& lordDir) {
  struct stat board;
  const std::string boardPath = lordDir.empty() ? "." : ResolveDosPath(lordDir).value_or("");
  if (boardPath.empty() || stat(boardPath.c_str(), &board) != 0) return;
  const DosFileName files[] = {
      lordDir + "3rdparty.dat", lordDir + "Lognow.txt", {ProgramDir(), ConfigFileName}, ConfigFileName, BankFileName};
  bool differ = false;
  std::vector<std::pair<dev_t, ino_t>> seen;  // TC.Cfg is one file when started beside it
  for (const DosFileName& file : files) {
    const std::optional<std::string> path = ResolveDosPath(file);
    struct stat info;
    if (!path || stat(path->c_str(), &info) != 0) continue;
    if (std::find(seen.begin(), seen.end(), std::pair(info.st_dev, info.st_ino)) != seen.end()) continue;
    seen.emplace_back(info.st_dev, info.st_ino);
    if (info.st_uid == board.st_uid && info.st_gid == board.st_gid) continue;
    differ = true;
    std::error_code ignored;
    report.Add({Warning, std::filesystem::absolute(*path, ignored).string() + " belongs to " + OwnerOf(info) +
                             ", Lord's directory to " + OwnerOf(board)});
  }
  if (!differ) report.Add({Ok, "the files belong to " + OwnerOf(board) + ", as Lord's directory does"});
}

}  // namespace

int RunCheckCommand(PlainLines& output, const OutputChoice* screen) {
  Report report{output};
  CheckModuleConfig(report);
  const std::optional<std::string> lordDir = CheckDirectory(report, "red-dragon-dir", ModuleConfig.RedDragonDir);
  const std::optional<std::string> moduleDir = CheckDirectory(report, "module-dir", ModuleConfig.ModuleDir);
  if (moduleDir) CheckProgram(report, *moduleDir);
  if (lordDir) {
    CheckModuleList(report, *lordDir, moduleDir.value_or(WithBackslash(ModuleConfig.ModuleDir)));
    CheckNews(report, *lordDir);
    CheckOwners(report, *lordDir);
  }
  report.Add(TerminalFinding(screen));
  return report.SawError ? CheckFailedExitCode : 0;
}
