#include "frame/file_exists.h"

#include <sys/stat.h>

#include "dos/dos_path.h"

bool FileExists(std::string_view path) {
  if (path.empty()) return false;
  struct stat info;
  return stat(ResolveDosPath(path).c_str(), &info) == 0;
}
