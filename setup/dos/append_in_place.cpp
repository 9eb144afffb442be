#include "dos/append_in_place.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "dos/dos_error.h"
#include "dos/dry_run.h"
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

off_t SizeOf(int fd) {
  struct stat info;
  return fstat(fd, &info) == 0 ? info.st_size : -1;
}

// After a failed append: the bytes that went out taken back and the end
// mark put back in its place, unless another program has appended behind
// them (then everything stays, its lines first of all).
void PutBack(int fd, const FileEnd& end, size_t written) {
  // In append mode the offset is behind the bytes this append wrote.
  const off_t after = written > 0 ? lseek(fd, 0, SEEK_CUR) : end.Kept;
  const off_t start = after - off_t(written);
  if (after < 0 || SizeOf(fd) != after) return;
  if (written > 0 && ftruncate(fd, start) != 0) return;
  if (start != end.Kept) return;  // another program's lines came between
  [[maybe_unused]] const ssize_t putBack = write(fd, end.CutBytes.data(), end.CutBytes.size());
}

// Closes fd after a failure, keeping the failure's error.
int FailAndClose(int fd, int err) {
  close(fd);
  return DosErrorFromErrno(err, IoDirection::Writing);
}

}  // namespace

int AppendTextLines(std::string_view dosPath, const std::vector<std::string>& lines) {
  // Append mode: the lines go to the true end of the file, behind whatever
  // another program (the game) has appended since the end was looked at.
  int fd;
  if (DryRun.On) {
    if (const int error = OpenDosFile(dosPath, O_RDONLY, IoDirection::Reading, fd)) return error;
    NoteWouldAppend(OpenFileName(fd), lines);
    close(fd);
    return 0;
  }
  if (const int error = OpenDosFile(dosPath, O_RDWR | O_APPEND, IoDirection::Writing, fd)) return error;
  FileEnd end;
  if (!ReadFileEnd(fd, end)) return FailAndClose(fd, errno);
  if (end.Kept < end.Size && SysTruncate(fd, end.Kept) != 0) return FailAndClose(fd, errno);
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  size_t written = 0;
  if (!SysWriteAll(fd, bytes.data(), bytes.size(), &written)) {
    const int err = errno;
    PutBack(fd, end, written);
    return FailAndClose(fd, err);
  }
  if (SysClose(fd) != 0) return DosErrorFromErrno(errno, IoDirection::Writing);
  return 0;
}
