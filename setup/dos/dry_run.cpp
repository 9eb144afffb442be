#include "dos/dry_run.h"

#include "dos/whole_file.h"

DryRunRecord DryRun;
int NoteWouldReplace(const std::string& target, const std::string& temp) {
  WouldChange change{target, false, {}, {}, {}};
  bool absent = false;
  if (const int error = ReadWholeFile(target, 0, change.Old, absent)) return error;
  change.Existed = !absent;
  if (const int error = ReadWholeFile(temp, 0, change.New, absent)) return error;
  DryRun.Changes.push_back(std::move(change));
  return 0;
}

void NoteWouldAppend(const std::string& target, const std::vector<std::string>& lines) {
  DryRun.Changes.push_back({target, true, {}, {}, lines});
}

void NoteWouldWrite(const std::string& target, const std::string& bytes) {
  DryRun.Changes.push_back({target, false, {}, bytes, {}});
}
