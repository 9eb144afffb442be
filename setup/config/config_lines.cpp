#include "config/config_lines.h"

#include "frame/frame_state.h"
#include "frame/text_helpers.h"

std::vector<std::string> ValuesOf(const std::vector<std::string*>& fields) {
  std::vector<std::string> values;
  values.reserve(fields.size());
  for (const std::string* field : fields) values.push_back(*field);
  return values;
}

void NoteConfigRead(ConfigFileState& state, const std::vector<std::string*>& fields) {
  state.Record = state.File = ValuesOf(fields);
}

void TakeOthersChanges(const std::vector<std::string*>& fields, const ConfigFileState& state,
                       const std::vector<std::string>& fileNow) {
  // Without a first read every field is the run's own.
  if (state.Record.size() != fields.size() || state.File.size() != fields.size() || fileNow.size() != fields.size())
    return;
  for (size_t i = 0; i < fields.size(); ++i)
    if (*fields[i] == state.Record[i] && fileNow[i] != state.File[i]) *fields[i] = fileNow[i];
}

int WriteConfigCopy(FileReplacement& copy, std::string_view fileName, std::string_view backupStem,
                    const std::vector<std::string*>& fields) {
  BeginReplacement(copy, fileName);
  copy.BackupStem = backupStem;
  copy.KeepWritten = true;
  for (const std::string* field : fields) WriteTextLine(copy, TrimSpaces(*field));
  return FinishReplacementCopy(copy);
}

void NoteConfigSaved(ConfigFileState& state, const std::vector<std::string*>& fields) {
  state.Record = ValuesOf(fields);
  state.File.clear();
  for (const std::string* field : fields) state.File.push_back(TrimSpaces(*field));
  Frame.ConfigSaved = true;
}
