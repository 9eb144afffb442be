#include "dos/append_in_place.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "dos/dos_error.h"
#include "dos/end_of_file.h"
#include "dos/file_ops.h"
#include "dos/open_dos_file.h"

namespace {

struct FileEnd {
  off_t Size = 0;
  off_t Kept = 0;        // what the append keeps of the file
  std::string CutBytes;  // the end mark and what follows it
};

bool ReadFileEnd(int fd, FileEnd& end) {
  end.Size = lseek(fd, 0, SEEK_END);
  if (end.Size < 0) return false;
  const off_t tailStart = end.Size > off_t(EndMarkSearchLength) ? end.Size - off_t(EndMarkSearchLength) : 0;
  char tail[EndMarkSearchLength];
  const ssize_t tailLength = pread(fd, tail, sizeof tail, tailStart);
  if (tailLength < 0) return false;
  end.Kept = off_t(LengthKeptByAppend({tail, size_t(tailLength)}, size_t(tailStart)));
  end.CutBytes.assign(tail + (end.Kept - tailStart), size_t(tailStart + tailLength - end.Kept));
  return true;
}

// After a failed append: the file as it was, with its end mark.
void PutBack(int fd, const FileEnd& end) {
  if (ftruncate(fd, end.Kept) != 0) return;
  [[maybe_unused]] const ssize_t written = pwrite(fd, end.CutBytes.data(), end.CutBytes.size(), end.Kept);
}

// Closes fd after a failure, keeping the failure's error.
int FailAndClose(int fd, int err) {
  close(fd);
  return DosErrorFromErrno(err, IoDirection::Writing);
}

}  // namespace

int AppendTextLines(std::string_view dosPath, const std::vector<std::string>& lines) {
  int fd;
  if (const int error = OpenDosFile(dosPath, O_RDWR, IoDirection::Writing, fd)) return error;
  FileEnd end;
  if (!ReadFileEnd(fd, end)) return FailAndClose(fd, errno);
  if (end.Kept < end.Size && SysTruncate(fd, end.Kept) != 0) return FailAndClose(fd, errno);
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  if (lseek(fd, end.Kept, SEEK_SET) < 0 || !SysWriteAll(fd, bytes.data(), bytes.size())) {
    const int err = errno;
    PutBack(fd, end);
    return FailAndClose(fd, err);
  }
  if (SysClose(fd) != 0) return DosErrorFromErrno(errno, IoDirection::Writing);
  return 0;
}
