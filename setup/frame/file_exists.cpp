#include "frame/file_exists.h"

#include <sys/stat.h>

bool FileExists(const DosFileName& name) {
  if (name.Path.empty()) return false;
  const std::optional<std::string> resolved = ResolveDosPath(name);
  struct stat info;
  return resolved && stat(resolved->c_str(), &info) == 0;
}
