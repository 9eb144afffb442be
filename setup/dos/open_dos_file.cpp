#include "dos/open_dos_file.h"

#include <cerrno>

#include "dos/dos_path.h"
#include "dos/file_ops.h"

int OpenDosFile(std::string_view dosPath, int flags, IoDirection direction, int& fd) {
  fd = -1;
  const std::optional<std::string> path = ResolveDosPath(dosPath);
  if (!path) return PathNotFound;
  fd = SysOpen(path->c_str(), flags);
  return fd < 0 ? DosErrorOfOpen(errno, *path, direction) : 0;
}
