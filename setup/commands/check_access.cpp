#include <fcntl.h>
#include <unistd.h>

#include "commands/check_findings.h"
#include "dos/root_owned_path.h"

std::string WorkUserName() { return UserName(geteuid()); }

bool Allows(const std::string& path, int need) {
  // The system answers for the run's own identity, read-only mounts and
  // access lists included.
  return faccessat(AT_FDCWD, path.c_str(), need, AT_EACCESS) == 0;
}
