#include "frame/file_exists.h"

#include <sys/stat.h>

#include "dos/board_identity.h"

bool FileExists(const DosFileName& name) {
  if (name.Path.empty()) return false;
  const std::optional<std::string> resolved = ResolveDosPath(name);
  if (!resolved) return false;
  const WorkingAs board(IdentityForPath(*resolved));
  struct stat info;
  return board.Error == 0 && stat(resolved->c_str(), &info) == 0;
}
