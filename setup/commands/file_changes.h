#pragma once
// What a replacement of one of the module's files changes, as the commands
// print it: for TC.Cfg and tcbank.cfg each setting that differs, as set
// prints it; for Lord's list, and any other file, the lines added ("+ ")
// and removed ("- "). A dry run and a restore both report this way.
#include <string>
#include <string_view>
#include <vector>

// Which of the module's files a name is, whatever its letter case.
enum class ModuleFile { ModuleConfig, BankConfig, List, Other };
ModuleFile ModuleFileNamed(std::string_view fileName);

// The file's lines as a DOS program reads them: a carriage return ends a
// line (a line feed after it skipped); in Lord's list a line feed alone
// does too, as the list's readers take it; character 26 ends the file.
std::vector<std::string> DosLines(std::string_view bytes, bool lineFeedEndsLine);

// The lines that are in before and not in after, each as often as it is
// missing there.
std::vector<std::string> LinesNotIn(const std::vector<std::string>& before, const std::vector<std::string>& after);

// The change from the bytes old to new of the file named, one line each;
// none when the two read alike.
std::vector<std::string> ChangeLines(ModuleFile file, std::string_view old, std::string_view now);

// After a dry run: what it would have changed (dry_run.h), file by file,
// and that nothing was.
std::vector<std::string> DryRunReport();
