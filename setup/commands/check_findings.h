#pragma once
// What igmsetup check finds, one line each.
#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

#include "console/output_choice.h"

enum class FindingLevel { Ok, Warning, Error };

struct Finding {
  FindingLevel Level;
  std::string Text;
};

// The terminal that the screen would use: TERM, whether standard input and
// output are terminals, and the size; without any terminal, that the
// commands need none.
Finding TerminalFinding(const OutputChoice* screen);

// The values of the files that were read (TC.Cfg, tcbank.cfg) by set's
// rules, one WARNING for each that set would not store so, for a negative
// price, and for a refund at or above its price.
std::vector<Finding> ValueFindings(bool moduleConfig, bool bankConfig);

// The user the run works as, by name.
std::string WorkUserName();
// True when the run may do all of need (R_OK, W_OK, X_OK) on the file.
bool Allows(const std::string& path, int need);

// The numbered backups: how many, when the newest was made, and a backup
// directory that cannot be written (an ERROR); and a TC.Cfg that holds
// exactly the delivered values (TC.Dfl) where a backup holds others, with
// the restore that puts those back (an ERROR while Lord's list, as they
// name it, holds the module).
std::vector<Finding> BackupFindings();
