#include "dos/create_file.h"

#include <fcntl.h>

#include <cerrno>
#include <string>

#include "dos/dos_error.h"
#include "dos/dos_path.h"
#include "dos/file_ops.h"
#include "dos/open_dos_file.h"
#include "dos/run_identity.h"

int CreateFileIfMissing(std::string_view dosPath) {
  const std::optional<std::string> path = ResolveDosPath(dosPath);
  if (!path) return UnresolvedPathError();
  if (const int error = CheckRootsDirectory(*path, dosPath)) return error;
  int fd = SysOpen(path->c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
  if (fd < 0 && errno == EEXIST) {
    // What is there is kept, or its error told.
    if (const int error = OpenDosFile(dosPath, O_WRONLY, IoDirection::Writing, fd)) return error;
  }
  if (fd < 0) return DosErrorOfOpen(errno, *path, IoDirection::Writing);
  if (SysClose(fd) != 0) return DosErrorFromErrno(errno, IoDirection::Writing);
  return 0;
}
