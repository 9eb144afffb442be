/*
 * Turns two versions of a file, held as bytes, into lines that tell what changes between them. The
 * bytes are first split into lines as DOS reads them; the two configuration files are then
 * compared setting by setting, by position, and other files as collections of lines in which
 * repeats count. DryRunReport sends the changes recorded in DryRun.Changes through the same steps,
 * after joining several changes of one file into one.
 */
#include "commands/file_changes.h"

#include <filesystem>
#include <map>

#include "commands/settings.h"
#include "config/bank_config.h"
#include "config/module_names.h"
#include "dos/dos_path.h"
#include "dos/dry_run.h"
#include "lord/module_list.h"

ModuleFile ModuleFileNamed(std::string_view fileName) {
  const std::string name = std::filesystem::path(fileName).filename().string();
  if (SameIgnoringCase(name, ConfigFileName)) return ModuleFile::ModuleConfig;
  if (SameIgnoringCase(name, BankFileName)) return ModuleFile::BankConfig;
  if (SameIgnoringCase(name, ListName)) return ModuleFile::List;
  return ModuleFile::Other;
}

std::vector<std::string> DosLines(std::string_view bytes, bool lineFeedEndsLine) {
  // Without a character 26, find gives npos, and substr then keeps all the bytes.
  bytes = bytes.substr(0, bytes.find('\x1a'));
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\r' || (c == '\n' && lineFeedEndsLine)) {
      lines.push_back(line);
      line.clear();
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::vector<std::string> LinesNotIn(const std::vector<std::string>& before, const std::vector<std::string>& after) {
  // Holds how many of each line after still has to offer; each line of before takes one. With
  // before a, a, b and after a, the first a uses up the count, so the second a and the b are
  // missing.
  std::map<std::string, int> left;
  for (const std::string& line : after) ++left[line];
  std::vector<std::string> missing;
  for (const std::string& line : before)
    if (left[line]-- <= 0) missing.push_back(line);
  return missing;
}

namespace {

// Each setting of the file whose line differs, with its new value.
std::vector<std::string> SettingChanges(const char* fileName, std::string_view old, std::string_view now) {
  const std::vector<std::string> before = DosLines(old, false), after = DosLines(now, false);
  std::vector<std::string> changes;
  // Counts only the settings of this file, so AllSettings must list them in the order of the
  // file's lines. A line the file lacks counts as empty, and lines past the last setting are not
  // compared.
  size_t line = 0;
  for (const Setting& setting : AllSettings()) {
    if (std::string_view(setting.FileName) != fileName) continue;
    const std::string was = line < before.size() ? before[line] : "";
    const std::string is = line < after.size() ? after[line] : "";
    if (was != is) changes.push_back(std::string(setting.Name) + "=" + is);
    ++line;
  }
  return changes;
}

}  // namespace

std::vector<std::string> ChangeLines(ModuleFile file, std::string_view old, std::string_view now) {
  if (file == ModuleFile::ModuleConfig) return SettingChanges(ConfigFileName, old, now);
  if (file == ModuleFile::BankConfig) return SettingChanges(BankFileName, old, now);
  const std::vector<std::string> before = DosLines(old, true), after = DosLines(now, true);
  std::vector<std::string> changes;
  // The arguments trade places for the two signs: what the new lines have beyond the old was
  // added. Lines that only moved give no entry.
  for (const std::string& line : LinesNotIn(after, before)) changes.push_back("+ " + line);
  for (const std::string& line : LinesNotIn(before, after)) changes.push_back("- " + line);
  return changes;
}

std::vector<std::string> DryRunReport() {
  // A file replaced twice (a list created, then entered in) counts from its
  // first bytes to its last.
  std::vector<WouldChange> files;
  for (const WouldChange& change : DryRun.Changes) {
    WouldChange* known = nullptr;
    // A replacement and an append to the same target stay apart, because the report words them
    // differently.
    for (WouldChange& file : files)
      if (file.Target == change.Target && file.Appended.empty() == change.Appended.empty()) known = &file;
    if (!known) {
      files.push_back(change);
      continue;
    }
    // Old and Existed keep the values of the first change, so a file created and then filled is
    // still reported as created, with its last contents.
    known->New = change.New;
    known->Appended.insert(known->Appended.end(), change.Appended.begin(), change.Appended.end());
  }
  std::vector<std::string> report;
  for (WouldChange& file : files) {
    // With an error code to fill, absolute reports a failure there instead of throwing.
    std::error_code ignored;
    file.Target = std::filesystem::absolute(file.Target, ignored).lexically_normal().string();
    std::vector<std::string> lines;
    if (!file.Appended.empty()) {
      report.push_back("dry run: " + file.Target + " would gain at its end:");
      for (const std::string& line : file.Appended) report.push_back("+ " + line);
      continue;
    }
    lines = ChangeLines(ModuleFileNamed(file.Target), file.Old, file.New);
    if (!file.Existed)
      report.push_back("dry run: " + file.Target + " would be created" + (lines.empty() ? ", empty" : ":"));
    else if (lines.empty())
      report.push_back("dry run: " + file.Target + " would keep its lines" +
                       (file.Old == file.New ? "" : " (written again with CR LF line ends)"));
    else
      report.push_back("dry run: " + file.Target + " would change:");
    report.insert(report.end(), lines.begin(), lines.end());
  }
  report.push_back("dry run: nothing changed");
  return report;
}
