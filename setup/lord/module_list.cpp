#include "lord/module_list.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <span>
#include <vector>

#include "config/misc_options_screen.h"
#include "config/module_config.h"
#include "config/module_names.h"
#include "console/console.h"
#include "console/console_streams.h"
#include "console/program_end.h"
#include "dos/append_by_replacement.h"
#include "dos/append_in_place.h"
#include "dos/directory_lock.h"
#include "dos/dos_error.h"
#include "dos/dos_path.h"
#include "dos/dry_run.h"
#include "dos/file_lookup.h"
#include "dos/file_ops.h"
#include "dos/file_replacement.h"
#include "dos/line_scan.h"
#include "dos/open_dos_file.h"
#include "dos/source_watch.h"
#include "dos/text_reader.h"
#include "frame/colour_text.h"
#include "frame/file_exists.h"
#include "frame/text_helpers.h"
#include "lord/entry_rule.h"
#include "lord/game_rights.h"

namespace {

constexpr const char* TempListName = "3rdparty.tmp";
constexpr const char* InstallLocation = "InstallModule";
constexpr const char* CopyFailed = "  Error deleting 3RDPARTY.DAT.";
constexpr const char* RenameFailed = "  Error in configuration.";
// Another program that writes the list in place, without the lock (another
// module's installer appending), has its lines kept: a list that changed
// while it was copied is read and copied again, a few times at most.
constexpr int ListTries = 5;
constexpr const char* ListKeptChanging =
    "  3RDPARTY.DAT kept changing while igmsetup copied it: another program writes it. Nothing was changed; try "
    "again.";

const std::vector<std::string> NewsLines = {
    "`.  `!Warriors have spotted `0Tamberlyncitadel`! outside the town!",
    "`.                                `2-`0=`2-`0=`2-`0=`2-",
};

void NormaliseDirectory(std::string& dir) { dir = WithBackslash(std::move(dir)); }

void NormaliseDirectories() {
  NormaliseDirectory(ModuleConfig.RedDragonDir);
  NormaliseDirectory(ModuleConfig.ModuleDir);
}

void ShowExamining() {
  WriteColored("`2   Examining `53RDPARTY.DAT`2 file....");
  WaitMs(1500);
}

// A directory that holds a control character names no file that a DOS
// program could reach, and could add lines of its own to Lord's list: it
// is refused before any file work, where the not-found message stands.
bool RefuseControlChars() {
  const MiscOptionItem* item = DirectoryWithControlChar();
  if (item == nullptr) return false;
  const std::string& dir = ModuleConfig.*item->Value;
  StartErrorMessage();
  ConsoleOut << item->Name << " holds the control character " << VisibleText(dir.substr(FindControlChar(dir), 1)) << "."
             << LineEnd << LineEnd;
  ConsoleOut << "   Please check your paths carefully and try again." << LineEnd;
  return true;
}

std::string InLord(const char* name) { return ModuleConfig.RedDragonDir + name; }

// What makes the entry one the host game cannot start is refused: a
// setting's value, and a file its user could not use, before any file
// work, as the control characters are; a missing directory or program
// where the screen has always looked for the program, with its not-found
// line. Each problem on a line of its own, then the request to check the
// paths.
std::optional<ListOutcome> RefuseUnusableEntry(EntryFault fault, const std::string& program) {
  bool refused = false;
  const std::vector<EntryFinding> findings = fault == EntryFault::Rights
                                                 ? GameRightsFindings(GameChange::Install)
                                                 : EntryFindings({.StopAt = InstallLocation, .Program = program});
  for (const EntryFinding& finding : findings) {
    if (finding.Fault != fault) continue;
    if (!refused) {
      StartErrorMessage();
      if (fault == EntryFault::Missing) ConsoleOut << ModuleConfig.ModuleDir << program << " not found.";
      ConsoleOut << LineEnd;
      refused = true;
    }
    ConsoleOut << "   " << finding.Text << LineEnd;
  }
  if (!refused) return std::nullopt;
  ConsoleOut << LineEnd << "   Please check your paths carefully and try again." << LineEnd;
  return fault == EntryFault::Missing ? ListOutcome::ProgramNotFound : ListOutcome::PathRefused;
}

void CreateEmptyList() {
  FileReplacement list;
  BeginReplacement(list, InLord(ListName), InLord(TempListName));
  InOutCheck(CommitReplacement(list), InstallLocation);
}

// A name on disk, even a link to a list that is not there now (a share not
// mounted): only a list that is really missing is created. A look-up that
// fails otherwise stops at location.
bool ListPresent(std::string_view location) {
  bool present = false;
  InOutCheck(LookUpDosName(InLord(ListName), present, LinkLookUp::Name), location);
  return present;
}

// The list is read for the entry first (scan); only when it is missing is
// the copy for the append made, the list's bytes copied as they are, from
// the list as it was read. True when the entry is there, with the list left
// as it is; nullopt when the list changed meanwhile and nothing was
// changed. With mended, the scan is of the list before its line ends were
// mended: its lines are the list's.
std::optional<bool> AppendEntryUnlessListed(const ListScan& scan, bool mended, const std::string& commandLine,
                                            const std::string& displayName) {
  if (scan.Holds) {
    RemoveReplacementLeftovers(InLord(ListName), InLord(TempListName));
    return true;
  }
  TextReader list;
  InOutCheck(OpenTextForReading(list, InLord(ListName)), InstallLocation);
  // What another program appended since the scan is copied too, as it
  // lies; a list that was replaced is read again.
  struct stat now;
  if (!mended && (fstat(list.Fd, &now) != 0 || now.st_dev != scan.Read.st_dev || now.st_ino != scan.Read.st_ino))
    return std::nullopt;
  AppendCopy copy;
  BeginAppendCopy(copy, InLord(ListName), InLord(TempListName));
  copy.File.BackupStem = ListBackupStem;
  NoteSourceRead(copy.File, list.Fd);
  AddWholeFile(copy, list.Fd);  // what follows an end mark too
  InOutCheck(CloseText(list), InstallLocation);
  const int error = FinishAppendCopy(copy, {ModuleConfig.ModuleDir + commandLine, displayName});
  if (error == ChangedSinceRead) return std::nullopt;
  InOutCheck(error, InstallLocation);
  return false;
}

// The list as known stands for it while it is the same file, unchanged;
// otherwise it is read again. The caller holds the lock.
ListScan ListAsItIs(const ListScan* known, const std::string& commandLine, const std::string& displayName) {
  if (known != nullptr && known->Error == 0) {
    int fd = -1;
    struct stat now;
    const bool same = OpenDosFile(InLord(ListName), O_RDONLY, IoDirection::Reading, fd) == 0 && fstat(fd, &now) == 0 &&
                      SameFileState(known->Read, now);
    if (fd >= 0) close(fd);
    if (same) return *known;
  }
  ListScan scan = ScanList(InLord(ListName), ModuleConfig.ModuleDir, commandLine, displayName);
  InOutCheck(scan.Error, InstallLocation);
  return scan;
}

void AnnounceInNews() {
  // The news are Lord's: appending never creates the file, and one that
  // cannot be appended to is left alone without a word.
  AppendTextLines(InLord(NewsName), NewsLines);
}

// The list's bytes from `from` up to `to` into the copy as they lie: from
// the reader's buffer where they are all still there, else from the file in
// the kernel. Bytes the list no longer has are a failed read.
void KeepListBytes(TextReader& list, FileReplacement& copy, off_t from, off_t to) {
  if (from >= to) return;
  const size_t length = static_cast<size_t>(to - from);
  if (from >= list.BufferStart) {
    WriteTextBytes(copy, std::string_view(list.Buffer).substr(static_cast<size_t>(from - list.BufferStart), length));
    return;
  }
  size_t copied = 0;
  if (CopyFileBytes(copy, list.Fd, from, length, copied) == 0 && copied < length) {
    copy.Error = DosErrorFromErrno(EIO, IoDirection::Reading);
    AbandonReplacement(copy);
  }
}

// The offset in the list's file of a piece that lies in the reader's buffer.
off_t OffsetInList(const TextReader& list, std::string_view piece) {
  return list.BufferStart + (piece.data() - list.Buffer.data());
}

// Copies the list without every entry whose command line is matchLine
// (none without one), together with the line after it, with CR LF after
// every line. True when an entry was dropped. Lines longer than a piece go through piece by
// piece, as they are. What is kept as it lies goes into the copy in long
// runs; only where a line is dropped or gets its CR LF is the copy written
// from the pieces read.
bool CopyWithoutEntry(TextReader& list, FileReplacement& copy, const std::string* matchLine) {
  bool removed = false, lineStart = true, dropLine = false, scan = true, lineEnded;
  const size_t length[] = {matchLine != nullptr ? matchLine->size() : 0};
  const std::span<const size_t> lengths(length, matchLine != nullptr ? 1 : 0);
  std::string_view piece;
  LineRun run;
  off_t keptFrom = 0;  // where the bytes not yet in the copy start, which go as they lie
  while (!TextEof(list) && copy.Error == 0) {
    off_t pieceStart = TextOffset(list);
    bool crLf = false;
    if (lineStart && scan && !dropLine) {
      // The lines that end with CR LF and cannot be the entry go as they lie.
      scan = ScanBufferedLines(list, lengths, true, run);
      if (!scan) continue;
      piece = run.Line;
      pieceStart = OffsetInList(list, piece);
      lineEnded = true;
      crLf = run.CrLf;
    } else {
      if (ReadLinePiece(list, piece, lineEnded) != 0) break;
      scan = true;
      crLf = TextOffset(list) - pieceStart == static_cast<off_t>(piece.size()) + 2;
    }
    const off_t pieceEnd = TextOffset(list);
    const bool wasLineStart = lineStart;
    lineStart = lineEnded;
    if (dropLine) {
      dropLine = !lineEnded;
    } else if (matchLine != nullptr && wasLineStart && lineEnded && IsEntryLine(piece, *matchLine)) {
      dropLine = true;  // and the display-name line after it
      removed = true;
    } else if (!lineEnded || crLf) {
      continue;  // kept as it lies
    } else {
      KeepListBytes(list, copy, keptFrom, pieceStart);
      WriteTextBytes(copy, piece);
      WriteTextBytes(copy, "\r\n");
      keptFrom = pieceEnd;
      continue;
    }
    KeepListBytes(list, copy, keptFrom, pieceStart);
    keptFrom = pieceEnd;
  }
  KeepListBytes(list, copy, keptFrom, TextOffset(list));
  return removed;
}

// The list is replaced in one step by its finished copy, so that Lord is
// never left without one.
bool ReplaceListWithoutEntry(const std::string& matchLine) {
  DirectoryLock lock;
  if (LockForReplacement(lock, InLord(ListName)) != 0) FatalError(CopyFailed);
  for (int tries = 0; tries < ListTries; ++tries) {
    TextReader list;
    list.LineFeedEndsLine = true;
    if (OpenTextForReading(list, InLord(ListName)) != 0) FatalError(CopyFailed);
    FileReplacement copy;
    copy.BackupStem = ListBackupStem;
    const bool begun = BeginReplacement(copy, InLord(ListName), InLord(TempListName)) == 0;
    if (begun) NoteSourceRead(copy, list.Fd);
    const bool removed = begun && CopyWithoutEntry(list, copy, &matchLine);
    // The copy is abandoned on the way out of a failure.
    if (CloseText(list) != 0 || copy.Error != 0) FatalError(CopyFailed);
    if (FinishReplacementCopy(copy) != 0) FatalError(CopyFailed);
    const int error = PutReplacementInPlace(copy);
    if (error == ChangedSinceRead) continue;
    // A backup that cannot be made is the run-time error: the list is as it was.
    if (copy.BackupFailed) InOutCheck(error, "RemoveModule");
    if (error != 0) FatalError(RenameFailed);
    return removed;
  }
  FatalError(ListKeptChanging);
}

// Lord reads a line feed without a carriage return as part of the line, so
// that a list with such line ends is one line to it and no module in it
// starts: install writes it back with CR LF after every line first, as
// uninstall writes every list. The caller holds the lock. False when the
// list changed meanwhile and nothing was changed.
bool MendLineEnds() {
  TextReader list;
  list.LineFeedEndsLine = true;
  InOutCheck(OpenTextForReading(list, InLord(ListName)), InstallLocation);
  FileReplacement copy;
  copy.BackupStem = ListBackupStem;
  if (BeginReplacement(copy, InLord(ListName), InLord(TempListName)) == 0) {
    NoteSourceRead(copy, list.Fd);
    CopyWithoutEntry(list, copy, nullptr);
  }
  InOutCheck(list.Error, InstallLocation);
  InOutCheck(CloseText(list), InstallLocation);
  InOutCheck(copy.Error, InstallLocation);
  InOutCheck(FinishReplacementCopy(copy), InstallLocation);
  const int error = PutReplacementInPlace(copy);
  if (error == ChangedSinceRead) return false;
  InOutCheck(error, InstallLocation);
  return true;
}

}  // namespace

bool IsEntryLine(std::string_view line, std::string_view matchLine) {
  // DOS takes either slash between a path's parts, and an entry written
  // before Linux paths were joined with "/" has a backslash there.
  if (line.size() != matchLine.size()) return false;
  for (size_t i = 0; i < line.size(); ++i) {
    const bool separators = (line[i] == '/' || line[i] == '\\') && (matchLine[i] == '/' || matchLine[i] == '\\');
    if (!separators && !SameIgnoringCase(line.substr(i, 1), matchLine.substr(i, 1))) return false;
  }
  return true;
}

void FatalError(std::string_view message) {
  StartErrorMessage();
  ConsoleOut << message << LineEnd;
  EndProgram(1);
}

ListOutcome InstallModule(const std::string& commandLine, const std::string& displayName, const ListScan* known) {
  NormaliseDirectories();
  ConsoleOut << LineEnd;
  ShowExamining();
  if (RefuseControlChars()) return ListOutcome::PathRefused;
  const std::string program = NthWord(1, commandLine, CharSetOf(" "));
  if (const std::optional<ListOutcome> refused = RefuseUnusableEntry(EntryFault::Value, program)) return *refused;
  if (const std::optional<ListOutcome> refused = RefuseUnusableEntry(EntryFault::Rights, program)) return *refused;
  // From the first look at the list to its replacement, other runs wait.
  DirectoryLock lock;
  InOutCheck(LockForReplacement(lock, InLord(ListName)), InstallLocation);
  const bool created = !ListPresent(InstallLocation);
  if (created) {
    CreateEmptyList();
    ConsoleOut << "File not found.  Creating it.";
  }
  if (const std::optional<ListOutcome> refused = RefuseUnusableEntry(EntryFault::Missing, program)) return *refused;
  std::optional<bool> listed;
  // A dry run made no list to read: the one it would make holds the entry.
  if (created && DryRun.On) {
    NoteWouldWrite(ResolveDosPath(InLord(ListName)).value_or(InLord(ListName)),
                   ModuleConfig.ModuleDir + commandLine + "\r\n" + displayName + "\r\n");
    listed = false;
  }
  if (created) known = nullptr;
  for (int tries = 0; !listed; ++tries) {
    if (tries == ListTries) FatalError(ListKeptChanging);
    const ListScan scan = ListAsItIs(known, commandLine, displayName);
    known = nullptr;
    if (scan.LinuxLineEnds && !MendLineEnds()) continue;
    listed = AppendEntryUnlessListed(scan, scan.LinuxLineEnds, commandLine, displayName);
  }
  if (*listed) {
    ConsoleOut << LineEnd << LineEnd;
    WriteColored("`2   Tamberlyncitadel has already been installed.  Please use the Uninstall");
    ConsoleOut << LineEnd;
    WriteColored("`2   feature before using this option.");
    ConsoleOut << LineEnd;
    return ListOutcome::AlreadyInstalled;
  }
  ConsoleOut << LineEnd << LineEnd;
  WriteColored("`2   Tamberlyncitadel has been successfully installed.");
  ConsoleOut << LineEnd;
  UnlockDirectory(lock);
  AnnounceInNews();
  return ListOutcome::Installed;
}

ListOutcome RemoveModule(const std::string& commandLine, const std::string&) {
  NormaliseDirectories();
  ShowExamining();
  if (RefuseControlChars()) return ListOutcome::PathRefused;
  const std::string& lordDir = ModuleConfig.RedDragonDir;
  if (!ListPresent("RemoveModule")) {
    StartErrorMessage();
    WriteColored("`5");
    WriteColored(lordDir);
    WriteColored("3RDPARTY.DAT `2not found.");
    ConsoleOut << LineEnd;
    WriteUnmappedDriveHint();
    ConsoleOut << LineEnd;
    return ListOutcome::ListNotFound;
  }
  const bool removed = ReplaceListWithoutEntry(ModuleConfig.ModuleDir + commandLine);
  ConsoleOut << LineEnd << LineEnd;
  WriteColored(removed ? "`2   Tamberlyncitadel has been successfully removed."
                       : "`2   Tamberlyncitadel has not yet been installed.");
  ConsoleOut << LineEnd << LineEnd;
  return removed ? ListOutcome::Removed : ListOutcome::NotInstalled;
}

const MiscOptionItem* DirectoryWithControlChar() {
  for (const MiscOptionItem& item : MiscOptionItems())
    if (item.Kind == ItemKind::Directory && FindControlChar(ModuleConfig.*item.Value) != std::string::npos)
      return &item;
  return nullptr;
}

ModuleEntries FindModuleEntries(const std::string& lordDir, const std::string& moduleDir) {
  return FindModuleEntriesIn(WithBackslash(lordDir) + ListName, moduleDir);
}

ModuleEntries FindModuleEntriesIn(const DosFileName& list, const std::string& moduleDir) {
  return ScanList(list, moduleDir, ModuleCommand, DisplayName).Entries;
}

ListScan ScanList(const DosFileName& list, const std::string& moduleDir, const std::string& commandLine,
                  const std::string& displayName) {
  ListScan scan;
  int fd = -1;
  if ((scan.Error = OpenDosFile(list, O_RDONLY, IoDirection::Reading, fd)) != 0) {
    scan.Entries.Error = scan.Error;
    return scan;
  }
  fstat(fd, &scan.Read);
  const std::string matchLine = WithBackslash(moduleDir) + ModuleCommand;
  const std::string_view name = DisplayName;
  // Only a line of one of these lengths can matter.
  std::vector<size_t> lengths;
  for (const size_t length : {matchLine.size(), name.size(), commandLine.size(), displayName.size()})
    if (std::find(lengths.begin(), lengths.end(), length) == lengths.end()) lengths.push_back(length);
  int error = 0;
  std::string before;
  LineScan lines;
  lines.Lengths = lengths;
  lines.Found = [&](std::string_view line, off_t start) {
    scan.Holds = scan.Holds || line == commandLine || line == displayName;
    scan.Entries.Entries += IsEntryLine(line, matchLine);
    if (line != name || error != 0) return;
    ++scan.Entries.Names;
    error = LineBefore(fd, start, before);
    if (!IsEntryLine(before, matchLine))
      scan.Entries.OtherEntries.push_back(before.empty() ? std::string(line) : before);
  };
  if (error == 0) error = ScanLines(fd, lines);
  scan.LinuxLineEnds = lines.LoneLineFeed;
  scan.EndMark = lines.EndMark;
  if (SysClose(fd) != 0 && error == 0) error = DosErrorFromErrno(errno, IoDirection::Reading);
  scan.Error = scan.Entries.Error = error;
  return scan;
}

ListScan ScanListForInstall(std::string_view location) {
  const std::string path = WithBackslash(ModuleConfig.RedDragonDir) + ListName;
  bool present = false;
  InOutCheck(LookUpDosName(path, present, LinkLookUp::Name), location);
  ListScan scan;
  scan.Error = scan.Entries.Error = FileNotFound;
  if (!present) return scan;
  scan = ScanList(path, ModuleConfig.ModuleDir, ModuleCommand, DisplayName);
  InOutCheck(scan.Error, location);
  return scan;
}

ListOutcome InstallCommand(const ListScan* known) {
  const ListOutcome outcome = InstallModule(ModuleCommand, DisplayName, known);
  ConsoleOut << LineEnd;
  return outcome;
}

ListOutcome UninstallCommand() {
  if (!FileExists(ConfigFileName, "UninstallCommand")) {
    WriteColored("`2   Tamberlyncitadel has not yet been installed.");
    ConsoleOut << LineEnd << LineEnd;
    return ListOutcome::NotInstalled;
  }
  ConsoleOut << LineEnd;
  return RemoveModule(ModuleCommand, DisplayName);
}
