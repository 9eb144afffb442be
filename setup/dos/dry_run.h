#pragma once
// A dry run does everything a real run does up to the moment a file would
// change: a replacement's finished copy is noted with the file's bytes as
// they stand and then removed instead of put in place, and an append is
// noted instead of made. The caller reports what would have changed.
#include <string>
#include <vector>

struct WouldChange {
  std::string Target;  // Linux path
  bool Existed = false;
  std::string Old, New;               // the file's bytes, and the replacement's
  std::vector<std::string> Appended;  // an append's lines
};

struct DryRunRecord {
  bool On = false;
  std::vector<WouldChange> Changes;  // in the order the run came to them
};
extern DryRunRecord DryRun;

// The replacement's copy at temp for the file at target. 0 or the DOS error
// of reading them.
int NoteWouldReplace(const std::string& target, const std::string& temp);
void NoteWouldAppend(const std::string& target, const std::vector<std::string>& lines);
// The bytes a file noted before would end with, for a caller that cannot
// read back what the dry run did not write.
void NoteWouldWrite(const std::string& target, const std::string& bytes);
