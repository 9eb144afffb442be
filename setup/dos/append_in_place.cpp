#include "dos/append_in_place.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "dos/dos_error.h"
#include "dos/end_of_file.h"
#include "dos/file_ops.h"
#include "dos/open_dos_file.h"

namespace {

// Closes fd after a failure, keeping the failure's error.
int FailAndClose(int fd) {
  const int error = DosErrorFromErrno(errno, IoDirection::Writing);
  close(fd);
  return error;
}

// Cuts the file at the end mark that an append removes.
bool CutAtEndMark(int fd) {
  const off_t size = lseek(fd, 0, SEEK_END);
  const off_t tailStart = size > off_t(EndMarkSearchLength) ? size - off_t(EndMarkSearchLength) : 0;
  char tail[EndMarkSearchLength];
  const ssize_t tailLength = pread(fd, tail, sizeof tail, tailStart);
  if (tailLength <= 0) return true;
  const off_t kept = off_t(LengthKeptByAppend({tail, size_t(tailLength)}, size_t(tailStart)));
  return kept == tailStart + tailLength || SysTruncate(fd, kept) == 0;
}

}  // namespace

int AppendTextLines(std::string_view dosPath, const std::vector<std::string>& lines) {
  int fd;
  if (const int error = OpenDosFile(dosPath, O_RDWR, IoDirection::Writing, fd)) return error;
  if (!CutAtEndMark(fd)) return FailAndClose(fd);
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  lseek(fd, 0, SEEK_END);
  if (!SysWriteAll(fd, bytes.data(), bytes.size())) return FailAndClose(fd);
  if (SysClose(fd) != 0) return DosErrorFromErrno(errno, IoDirection::Writing);
  return 0;
}
