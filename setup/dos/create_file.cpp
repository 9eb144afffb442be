#include "dos/create_file.h"

#include <fcntl.h>

#include <cerrno>
#include <string>

#include "dos/dos_error.h"
#include "dos/dos_path.h"
#include "dos/file_ops.h"

int CreateFileIfMissing(std::string_view dosPath) {
  const std::string path = ResolveDosPath(dosPath);
  const int fd = SysOpen(path.c_str(), O_WRONLY | O_CREAT, 0666);
  if (fd < 0) return DosErrorOfOpen(errno, path, IoDirection::Writing);
  if (SysClose(fd) != 0) return DosErrorFromErrno(errno, IoDirection::Writing);
  return 0;
}
