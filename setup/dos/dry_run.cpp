#include "dos/dry_run.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "dos/dos_error.h"
#include "dos/file_ops.h"

DryRunRecord DryRun;

namespace {

// The whole file; a missing one is empty, and absent tells so.
int ReadWhole(const std::string& path, std::string& bytes, bool& absent) {
  bytes.clear();
  absent = false;
  const int fd = SysOpen(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    absent = errno == ENOENT;
    return absent ? 0 : DosErrorOfOpen(errno, path, IoDirection::Reading);
  }
  char chunk[64 * 1024];
  ssize_t n = 0;
  while ((n = SysRead(fd, chunk, sizeof chunk)) > 0) bytes.append(chunk, static_cast<size_t>(n));
  const int err = errno;
  close(fd);
  return n < 0 ? DosErrorFromErrno(err, IoDirection::Reading) : 0;
}

}  // namespace

int NoteWouldReplace(const std::string& target, const std::string& temp, const BoardIdentity& identity) {
  const WorkingAs board(identity);
  if (board.Error) return board.Error;
  WouldChange change{target, false, {}, {}, {}};
  bool absent = false;
  if (const int error = ReadWhole(target, change.Old, absent)) return error;
  change.Existed = !absent;
  if (const int error = ReadWhole(temp, change.New, absent)) return error;
  DryRun.Changes.push_back(std::move(change));
  return 0;
}

void NoteWouldAppend(const std::string& target, const std::vector<std::string>& lines) {
  DryRun.Changes.push_back({target, true, {}, {}, lines});
}
