#include <algorithm>

#include "commands/command_line.h"
#include "commands/commands.h"
#include "commands/settings.h"

int RunShowCommand(const std::vector<std::string>& names, PlainLines& output) {
  bool known = true;
  for (const std::string& name : names)
    if (!FindSetting(name)) {
      output.Err += UsageErrorLine("unknown setting '" + name + "'");
      known = false;
    }
  if (!known) return UsageExitCode;
  if (RefusedWithoutConfig(output)) return MissingFileExitCode;
  LoadSettings();
  for (const Setting& setting : AllSettings())
    if (names.empty() || std::find(names.begin(), names.end(), setting.Name) != names.end())
      output.Line(std::string(setting.Name) + "=" + *setting.Field);
  return 0;
}
