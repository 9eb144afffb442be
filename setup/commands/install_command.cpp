#include "commands/commands.h"
#include "commands/settings.h"
#include "config/module_config.h"
#include "dos/dos_error.h"
#include "dos/dos_path.h"
#include "dos/drive_map.h"
#include "frame/file_exists.h"
#include "frame/text_helpers.h"
#include "lord/module_list.h"

namespace {

constexpr const char* SetLordsDirectory = "set it to Lord's directory, e.g. igmsetup set 'red-dragon-dir=C:\\LORD'";

// The screen's install makes a list wherever red-dragon-dir points, even
// in the module's own directory, where Lord never looks. A script is
// stopped before that: Lord's directory holds its list or its news.
bool RefusedAsNotLords(PlainLines& output) {
  const std::string& dir = ModuleConfig.RedDragonDir;
  const std::string lordDir = WithBackslash(dir);
  if (!dir.empty() &&
      (FileExists(lordDir + ListName, "InstallModule") || FileExists(lordDir + NewsName, "InstallModule")))
    return false;
  const char drive = dir.empty() ? 0 : UnmappedDriveOfFailure();
  output.ErrorLine("igmsetup: red-dragon-dir " +
                   (dir.empty() ? "is empty" : dir + " holds neither 3RDPARTY.DAT nor Lognow.txt") + ": " +
                   SetLordsDirectory);
  if (drive != 0) output.ErrorLine(UnmappedDriveHint(drive));
  output.ErrorLine("igmsetup: nothing changed");
  return true;
}

}  // namespace

int RunInstallCommand(PlainLines& output) {
  LoadSettings();
  if (DirectoryWithControlChar() == nullptr && RefusedAsNotLords(output)) return MissingFileExitCode;
  return ListExitCode(InstallCommand());
}
