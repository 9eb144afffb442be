#include "dos/file_lookup.h"

#include <sys/stat.h>

#include <cerrno>

#include "dos/dos_error.h"
#include "dos/file_ops.h"
#include "dos/run_identity.h"

bool IsMissingNameError(int err) { return err == ENOENT || err == ENOTDIR; }

int LookUpDosName(const DosFileName& name, bool& exists, LinkLookUp links) {
  exists = false;
  const std::optional<std::string> path = ResolveDosPath(name);
  if (!path) return ResolveScanError();
  if (const int error = CheckRootsDirectory(*path, name)) return error;
  struct stat info;
  const int result = links == LinkLookUp::Target ? SysStat(path->c_str(), info) : SysLstat(path->c_str(), info);
  if (result == 0) {
    exists = true;
    return 0;
  }
  return IsMissingNameError(errno) ? 0 : DosErrorOfOpen(errno, *path, IoDirection::Reading);
}
