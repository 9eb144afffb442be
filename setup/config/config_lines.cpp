#include "config/config_lines.h"

#include "dos/file_replacement.h"
#include "frame/frame_state.h"
#include "frame/text_helpers.h"

int SaveConfigLines(std::string_view fileName, const std::vector<const std::string*>& fields) {
  std::vector<std::string> lines;
  for (const std::string* field : fields) lines.push_back(TrimSpaces(*field));
  if (const int error = ReplaceTextFile(fileName, lines)) return error;
  Frame.ConfigSaved = true;
  return 0;
}
