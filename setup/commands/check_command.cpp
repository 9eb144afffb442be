#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "commands/check_findings.h"
#include "commands/commands.h"
#include "commands/installed_elsewhere.h"
#include "config/bank_config.h"
#include "config/delivered_settings.h"
#include "config/module_config.h"
#include "config/module_names.h"
#include "dos/dos_error.h"
#include "dos/dos_path.h"
#include "dos/drive_map.h"
#include "dos/file_lookup.h"
#include "dos/file_owner.h"
#include "dos/lock_sharing.h"
#include "dos/text_reader.h"
#include "frame/file_exists.h"
#include "frame/number_text.h"
#include "frame/program_dir.h"
#include "frame/text_helpers.h"
#include "lord/entry_rule.h"
#include "lord/game_rights.h"
#include "lord/module_list.h"

namespace {

using enum FindingLevel;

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
  void Add(const std::optional<Finding>& finding) {
    if (finding) Add(*finding);
  }
};

std::string Absolute(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::absolute(path.empty() ? "." : path, ignored).lexically_normal().string();
}

// A text file read by the DOS rules: its lines (cut as the program cuts
// them), whether a line feed stands without a carriage return before it
// (a file written on Linux), or the DOS error.
struct TextFile {
  int Error = 0;
  std::vector<std::string> Lines;
  bool LinuxLineEnds = false;
};

TextFile ReadText(const DosFileName& dosPath) {
  TextFile file;
  TextReader reader;
  file.Error = OpenTextForReading(reader, dosPath);
  std::string_view piece;
  bool lineStart = true, lineEnded = true;
  while (file.Error == 0 && !TextEof(reader)) {
    if ((file.Error = ReadLinePiece(reader, piece, lineEnded)) != 0) break;
    // The line feed after a carriage return is read past; one left in a
    // line ends no line for DOS.
    file.LinuxLineEnds = file.LinuxLineEnds || piece.find('\n') != std::string_view::npos;
    if (lineStart) file.Lines.emplace_back(piece.substr(0, MaxTextLength));
    lineStart = lineEnded;
  }
  if (const int error = CloseText(reader); file.Error == 0) file.Error = error;
  return file;
}

std::optional<Finding> LineEndFinding(const TextFile& file, const std::string& name, const char* reader) {
  if (!file.LinuxLineEnds) return std::nullopt;
  return Finding{Warning, name + " has Linux line ends (a line feed without a carriage return): " + reader +
                              " reads such lines as one; write it with DOS line ends (unix2dos)"};
}

std::string LinesText(size_t lines) { return std::to_string(lines) + (lines == 1 ? " line" : " lines"); }

// A file of other than its own number of lines: each line is the setting
// of its position, so lines after the last are read by nothing and left
// out by the next save.
Finding LineCountFinding(const TextFile& file, const std::string& name, size_t own) {
  const std::string has = name + " has " + LinesText(file.Lines.size()) + ", not " + std::to_string(own);
  if (file.Lines.size() < own) return {Warning, has + ": the settings of the missing lines are empty"};
  return {Error, has + ": the lines after line " + std::to_string(own) +
                     " are no setting, and the next save leaves them out; delete the lines after line " +
                     std::to_string(own)};
}

// Whether the name is there. A look-up that fails (a failing disk, a
// directory that cannot be listed) is an ERROR naming the file and the
// reason, never a file not found: nullopt then.
std::optional<bool> LookedUp(Report& report, const DosFileName& name, const std::string& what) {
  bool exists = false;
  const int error = LookUpDosName(name, exists);
  if (error == 0) return exists;
  const std::string why = FailedFileLine();
  report.Add({Error, what + " cannot be looked up (DOS error " + std::to_string(error) + ")" +
                         (why.empty() ? "" : ": " + VisibleText(why))});
  return std::nullopt;
}

// TC.Cfg as start-up reads it; true when the settings could be loaded.
bool CheckModuleConfig(Report& report) {
  const DosFileName path{ProgramDir(), ConfigFileName};
  const std::string where = " in " + ProgramDir();
  const std::optional<bool> there = LookedUp(report, path, std::string(ConfigFileName) + where);
  if (!there) return false;
  if (!*there) {
    // Made from the delivered file by the next start or command.
    const bool delivered = FileExists(DosFileName{ProgramDir(), DeliveredConfigName});
    report.Add(
        {Error,
         std::string(ConfigFileName) + " not found" + where + ": every setting is empty" +
             (delivered ? std::string("; igmsetup show (or the screen) makes it from ") + DeliveredConfigName : "")});
    return false;
  }
  const TextFile file = ReadText(path);
  if (file.Error != 0) {
    report.Add(
        {Error, std::string(ConfigFileName) + where + " cannot be read: DOS error " + std::to_string(file.Error)});
    return false;
  }
  if (file.Lines.size() == ModuleConfigLines().size())
    report.Add({Ok, std::string(ConfigFileName) + " found" + where + ", " + LinesText(file.Lines.size())});
  else
    report.Add(LineCountFinding(file, std::string(ConfigFileName) + where, ModuleConfigLines().size()));
  report.Add(LineEndFinding(file, ConfigFileName, ProgramFileName));
  LoadModuleConfig(path);
  return true;
}

// tcbank.cfg beside TC.Cfg: a limit that is empty or 0 lets nothing in.
// True when the limits could be loaded.
bool CheckBankConfig(Report& report) {
  const std::optional<bool> there = LookedUp(report, BankFileName, std::string(BankFileName) + " in " + ProgramDir());
  if (!there) return false;
  if (!*there) {
    report.Add({Warning, std::string(BankFileName) + " not found in " + ProgramDir() +
                             ": the screen makes it empty, and empty limits let nothing be kept or bought; set "
                             "them under (B)ank or with igmsetup set"});
    return false;
  }
  const TextFile file = ReadText(BankFileName);
  if (file.Error != 0) {
    report.Add({Error, std::string(BankFileName) + " cannot be read: DOS error " + std::to_string(file.Error)});
    return false;
  }
  if (file.Lines.size() > BankItems().size()) report.Add(LineCountFinding(file, BankFileName, BankItems().size()));
  report.Add(LineEndFinding(file, BankFileName, ProgramFileName));
  LoadBankConfig();
  std::string unset;
  for (const BankItem& item : BankItems()) {
    const std::string& value = BankConfig.*(item.Value);
    const int32_t limit = TextToNumber(value);
    if (limit > 0) continue;
    // As the screen shows it: a text that is no number counts as 0.
    unset += std::string(unset.empty() ? "" : ", ") + item.Name +
             (value.empty() ? " is empty" : " is " + NumberToText(limit));
  }
  if (unset.empty())
    report.Add({Ok, std::string(BankFileName) + " found, every limit above 0"});
  else
    report.Add(
        {Warning, std::string(BankFileName) + ": " + unset +
                      ": a limit of 0 lets nothing be kept or bought; set it under (B)ank or with igmsetup set"});
  return true;
}

// A drive letter in a directory setting, or 0.
char DriveLetterIn(const std::string& value) {
  return value.size() >= 2 && value[1] == ':' && std::isalpha(static_cast<unsigned char>(value[0])) ? value[0] : 0;
}

void CheckDriveMap(Report& report) {
  const std::string map = DriveMapText();
  const char lord = DriveLetterIn(ModuleConfig.RedDragonDir), module = DriveLetterIn(ModuleConfig.ModuleDir);
  if (map.empty() && (lord != 0 || module != 0))
    report.Add({Warning, std::string("no DOS drive mapped, and TC.Cfg's directories use drive ") +
                             UpCaseChar(lord != 0 ? lord : module) +
                             ": map it with IGMSETUP_DRIVES or --drives (--drives=@dosbox.conf reads the emulator's "
                             "mount lines)"});
  else if (map.empty())
    report.Add({Ok, "no DOS drive mapped (IGMSETUP_DRIVES or --drives maps them)"});
  else
    report.Add({Ok, "drive map " + map + ", from " + DriveMapOrigin()});
}

// The rule's findings for one subject, as install gives them; true when
// one refuses.
bool AddEntryFindings(Report& report, const std::vector<EntryFinding>& findings, EntrySubject subject) {
  bool refused = false;
  for (const EntryFinding& finding : findings) {
    if (finding.Subject != subject) continue;
    report.Add({Refuses(finding) ? Error : Warning, finding.Text});
    refused = refused || Refuses(finding);
  }
  return refused;
}

// The directory, or nothing when the setting does not lead to one.
std::optional<std::string> CheckDirectory(Report& report, const char* name, const std::string& value,
                                          const std::vector<EntryFinding>& findings, EntrySubject subject) {
  if (value.empty()) {
    if (!AddEntryFindings(report, findings, subject))
      report.Add({Warning, std::string(name) + " is empty: the module's directory is used"});
    return "";
  }
  const bool controlChar = FindControlChar(value) != std::string::npos;
  const FoundDirectory dir = controlChar ? FoundDirectory{} : FindSettingDirectory(value);
  if (dir.Exists) report.Add({Ok, std::string(name) + " " + value + " is " + dir.LinuxPath});
  AddEntryFindings(report, findings, subject);
  if (!dir.Exists) return std::nullopt;
  return WithBackslash(value);
}

// Two names of one file that differ only in case: the program takes the
// one it finds first, DOS perhaps the other.
void CheckCaseTwins(Report& report, const char* where, const DosFileName& file) {
  const std::optional<std::string> path = ResolveDosPath(file);
  if (!path) return;
  const std::filesystem::path used(*path);
  const std::string dir = used.parent_path().empty() ? "." : used.parent_path().string();
  std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(dir.c_str()), closedir);
  if (!listing) return;
  std::vector<std::string> twins;
  while (const dirent* entry = readdir(listing.get()))
    if (SameIgnoringCase(entry->d_name, used.filename().string())) twins.push_back(entry->d_name);
  if (twins.size() < 2) return;
  std::sort(twins.begin(), twins.end());
  std::string names;
  for (const std::string& twin : twins) names += (names.empty() ? "" : " and ") + twin;
  report.Add({Warning, std::string(where) + " holds " + names + ", names that differ only in case: igmsetup uses " +
                           used.filename().string() + ", DOS may take another; keep one"});
}

void CheckProgram(Report& report, const std::string& moduleDir, const std::vector<EntryFinding>& findings) {
  if (!AddEntryFindings(report, findings, EntrySubject::Program))
    report.Add({Ok, std::string(ProgramFileName) + " found in the module directory"});
  CheckCaseTwins(report, "the module directory", moduleDir + ProgramFileName);
}

std::string Times(size_t n) { return n == 1 ? "once" : std::to_string(n) + " times"; }

// lordRefused: install refuses red-dragon-dir, and says why; newList: the
// install is install --new-list.
void CheckModuleList(Report& report, const std::string& lordDir, const std::string& moduleDir, bool lordRefused,
                     bool newList) {
  const std::string path = lordDir + ListName;
  const std::optional<bool> there = LookedUp(report, path, "3RDPARTY.DAT in Lord's directory");
  if (!there) return;
  if (!*there) {
    if (!lordRefused)
      report.Add({Warning, std::string("3RDPARTY.DAT not found in Lord's directory: install ") +
                               (newList ? "--new-list " : "") + "creates it"});
    return;
  }
  const ModuleEntries found = FindModuleEntries(lordDir, moduleDir);
  if (found.Error != 0) {
    report.Add({Error, "3RDPARTY.DAT cannot be read: DOS error " + std::to_string(found.Error)});
    return;
  }
  if (const std::optional<ElsewhereEntry> entry = InstalledElsewhere())
    report.Add({Error, InstalledElsewhereText(*entry) + " (its " + ProgramFileName + " is " +
                           (entry->ProgramFound ? "there" : "missing") +
                           "): install and uninstall change nothing; set module-dir to the directory it was "
                           "installed from"});
  else if (found.Names > found.Entries)
    report.Add({Warning, "3RDPARTY.DAT names the module " + Times(found.Names) + ", with this module directory " +
                             Times(found.Entries) + ": uninstall removes only those"});
  else if (found.Entries > 1)
    report.Add({Warning, "3RDPARTY.DAT holds the module's entry " + Times(found.Entries)});
  else if (found.Entries == 1)
    report.Add({Ok, "3RDPARTY.DAT holds the module's entry once"});
  else
    report.Add({Ok, "3RDPARTY.DAT found; the module is not installed"});
  if (ReadText(path).LinuxLineEnds)
    report.Add({Warning,
                "3RDPARTY.DAT has Linux line ends (a line feed without a carriage return): Lord reads such lines as "
                "one, and no module in it starts; install writes it back with DOS line ends"});
  CheckCaseTwins(report, "Lord's directory", path);
}

void CheckNews(Report& report, const std::string& lordDir) {
  const std::optional<bool> there = LookedUp(report, lordDir + NewsName, "Lognow.txt in Lord's directory");
  if (!there) return;
  if (*there)
    report.Add({Ok, "Lognow.txt found in Lord's directory"});
  else
    report.Add({Warning, "Lognow.txt not found in Lord's directory: install announces nothing"});
  CheckCaseTwins(report, "Lord's directory", lordDir + NewsName);
}

// A directory the program writes in, with the files it reads and writes
// there.
struct WorkDirectory {
  const char* Name;
  std::string Path;  // Linux, with a final "/"
  std::vector<DosFileName> Files;
};

struct Found {
  std::string Path;  // Linux, absolute; a directory's with a final "/"
  struct stat Info;
};

std::optional<Found> Stat(const DosFileName& name) {
  const std::optional<std::string> path = ResolveDosPath(name);
  Found found;
  if (!path || stat(path->c_str(), &found.Info) != 0) return std::nullopt;
  found.Path = Absolute(*path);
  if (S_ISDIR(found.Info.st_mode) && !found.Path.ends_with('/')) found.Path += '/';
  return found;
}

std::optional<Found> StatDirectory(const std::string& linuxPath) { return Stat(DosFileName(linuxPath, "")); }

// Whether the user the work is done as can do it: search and write the
// directory, read and write each file.
void CheckAccess(Report& report, const WorkDirectory& dir) {
  const std::optional<Found> found = StatDirectory(dir.Path);
  if (!found) return;
  const std::string user = WorkUserName();
  bool allowed = true;
  if (!Allows(found->Path, W_OK | X_OK)) {
    report.Add({Error, std::string(dir.Name) + " " + found->Path + " is not writable by " + user +
                           ": its files cannot be replaced"});
    allowed = false;
  }
  for (const DosFileName& name : dir.Files) {
    const std::optional<Found> file = Stat(name);
    if (!file || Allows(file->Path, R_OK | W_OK)) continue;
    report.Add({Error, file->Path + " cannot be read and written by " + user});
    allowed = false;
  }
  if (allowed) report.Add({Ok, std::string(dir.Name) + " and its files are writable by " + user});
}

// A directory on a file system whose locks stay on this machine: the runs
// of two nodes do not wait for each other there.
void CheckLockSharing(Report& report, const WorkDirectory& dir) {
  const std::optional<Found> found = StatDirectory(dir.Path);
  if (!found) return;
  const LockSharing sharing = LockSharingAt(found->Path);
  if (sharing.Shared) return;
  report.Add({Warning, std::string(dir.Name) + " " + found->Path + " is on " + sharing.FileSystem +
                           ", whose locks other machines do not see: igmsetup runs on two machines can lose each "
                           "other's changes; let every node reach the board through one machine's locks"});
}

// Every directory and file that the program and the game write, against
// the user the game runs as; with the chown that mends each.
void CheckOwners(Report& report, const std::vector<WorkDirectory>& dirs) {
  std::string why;  // the rights' findings say it
  const std::optional<GameUser> game = FindGameUser(why);
  if (!game) return;
  const std::string board = OwnerName(game->Uid, game->Gid);
  bool differ = false;
  std::vector<std::pair<dev_t, ino_t>> seen;  // one file or directory reached twice
  auto compare = [&](const std::optional<Found>& found) {
    if (!found) return;
    const std::pair key(found->Info.st_dev, found->Info.st_ino);
    if (std::find(seen.begin(), seen.end(), key) != seen.end()) return;
    seen.push_back(key);
    if (found->Info.st_uid == game->Uid && found->Info.st_gid == game->Gid) return;
    differ = true;
    const bool directory = S_ISDIR(found->Info.st_mode);
    report.Add({Warning, found->Path + " belongs to " + OwnerName(found->Info.st_uid, found->Info.st_gid) + ", " +
                             game->Whose + " to " + board + ": chown " + (directory ? "-R " : "") + board + " " +
                             ShellWord(found->Path)});
  };
  for (const WorkDirectory& dir : dirs) {
    compare(StatDirectory(dir.Path));
    for (const DosFileName& file : dir.Files) compare(Stat(file));
  }
  if (!differ)
    report.Add({Ok, "the files belong to " + board + ", as " + game->Whose + (GameUserName.empty() ? " does" : " is")});
  else if (GameUserName.empty())
    report.Add({Warning, "where the game runs as another user than the owner of " + game->Whose +
                             ", name it: igmsetup --game-user=NAME check"});
}

}  // namespace

int RunCheckCommand(PlainLines& output, bool newList, const OutputChoice* screen) {
  Report report{output};
  const bool moduleConfig = CheckModuleConfig(report);
  const bool bankConfig = CheckBankConfig(report);
  for (const Finding& finding : ValueFindings(moduleConfig, bankConfig)) report.Add(finding);
  CheckDriveMap(report);
  const std::vector<EntryFinding> entry = EntryFindings({.LordsDirectory = true, .NewList = newList});
  const std::optional<std::string> lordDir =
      CheckDirectory(report, "red-dragon-dir", ModuleConfig.RedDragonDir, entry, EntrySubject::RedDragonDir);
  const std::optional<std::string> moduleDir =
      CheckDirectory(report, "module-dir", ModuleConfig.ModuleDir, entry, EntrySubject::ModuleDir);
  if (moduleDir) CheckProgram(report, *moduleDir, entry);
  const std::string programDir = ProgramDir();
  CheckCaseTwins(report, "the module's directory", {programDir, ConfigFileName});
  CheckCaseTwins(report, "the module's directory", {programDir, BankFileName});
  std::vector<WorkDirectory> dirs;
  if (lordDir) {
    const bool lordRefused = std::any_of(entry.begin(), entry.end(), [](const EntryFinding& finding) {
      return finding.Subject == EntrySubject::RedDragonDir && Refuses(finding);
    });
    CheckModuleList(report, *lordDir, moduleDir.value_or(WithBackslash(ModuleConfig.ModuleDir)), lordRefused, newList);
    CheckNews(report, *lordDir);
    if (const std::optional<Found> lord = Stat(*lordDir + "."))
      dirs.push_back({"Lord's directory", lord->Path, {*lordDir + ListName, *lordDir + NewsName}});
  }
  dirs.push_back({"the module's directory", programDir, {{programDir, ConfigFileName}, {programDir, BankFileName}}});
  for (const WorkDirectory& dir : dirs) {
    CheckAccess(report, dir);
    CheckLockSharing(report, dir);
  }
  // What install would leave that the game's user could not use.
  for (const EntryFinding& finding : GameRightsFindings(GameChange::Install))
    report.Add({Refuses(finding) ? Error : Warning, finding.Text});
  if (dirs.size() == 2) CheckOwners(report, dirs);
  for (const Finding& finding : BackupFindings()) report.Add(finding);
  report.Add(TerminalFinding(screen));
  return report.SawError ? CheckFailedExitCode : 0;
}
