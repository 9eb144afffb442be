#include "config/config_lines.h"

#include "dos/text_file.h"
#include "frame/frame_state.h"
#include "frame/text_helpers.h"

void SaveConfigLines(std::string_view fileName, const std::vector<const std::string*>& fields,
                     std::string_view location) {
  std::vector<std::string> lines;
  for (const std::string* field : fields) lines.push_back(TrimSpaces(*field));
  ReplaceTextFile(fileName, lines, location);
  Frame.ConfigSaved = true;
}
