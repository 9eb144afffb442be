#include "dos/open_dos_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "dos/file_ops.h"
#include "dos/run_identity.h"

int OpenDosFile(const DosFileName& name, int flags, IoDirection direction, int& fd) {
  fd = -1;
  const std::optional<std::string> path = ResolveDosPath(name);
  if (!path) return UnresolvedPathError();
  if (const int error = CheckRootsDirectory(*path, name)) return error;
  fd = SysOpen(path->c_str(), flags | O_NONBLOCK);
  if (fd < 0) return DosErrorOfOpen(errno, *path, direction);
  return KeepOnlyRegularFile(fd);
}

int KeepOnlyRegularFile(int& fd) {
  struct stat info;
  const bool known = fstat(fd, &info) == 0;
  if (known && S_ISREG(info.st_mode)) return 0;
  if (known) NoteNotRegularFile(OpenFileName(fd), info.st_mode);
  close(fd);
  fd = -1;
  return AccessDenied;
}
