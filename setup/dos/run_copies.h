#pragma once
// The copies that a run makes beside a file it replaces carry the run's
// process id: "<file>.new-<pid>" holds the new content, "<file>.old-<pid>"
// the old bytes kept while two files are replaced together. A run that
// dies where it can clean nothing up (SIGKILL, a crash, a power cut) leaves
// them; the next run that replaces the file removes those of runs that are
// no longer alive.
#include <string>

enum class RunCopy { New, Old };

// The Linux path of this run's copy of the file at the Linux path target.
std::string RunCopyPath(const std::string& target, RunCopy kind);

// Removes the copies of target whose run is no longer alive; no other name
// is touched. The caller holds the directory's lock, under which every live
// run makes its copies.
void RemoveCopiesOfDeadRuns(const std::string& target);
