#pragma once
// What igmsetup check finds, one line each.
#include <string>

#include "console/bbs/output_choice.h"

enum class FindingLevel { Ok, Warning, Error };

struct Finding {
  FindingLevel Level;
  std::string Text;
};

std::string FindingLine(const Finding& finding);

// The terminal that the screen would use: TERM, whether standard input and
// output are terminals, and the size.
Finding TerminalFinding(const OutputChoice* screen);

// A directory setting's value as the file operations find it on disk.
struct FoundDirectory {
  std::string LinuxPath;
  bool Exists = false;
  char UnmappedDrive = 0;  // the drive letter when the value's drive is not mapped
};
FoundDirectory FindSettingDirectory(const std::string& value);
