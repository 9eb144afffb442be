#include "frame/file_exists.h"

#include <sys/stat.h>

#include "dos/dos_path.h"

bool FileExists(std::string_view path) {
  if (path.empty()) return false;
  const std::optional<std::string> resolved = ResolveDosPath(path);
  struct stat info;
  return resolved && stat(resolved->c_str(), &info) == 0;
}
