#include "dos/append_by_replacement.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <utility>

#include "console/console.h"
#include "dos/dos_error.h"
#include "dos/end_of_file.h"
#include "dos/file_ops.h"
#include "dos/file_replacement.h"
#include "dos/open_dos_file.h"

namespace {

// What has gone into the copy last, to tell whether it ends a line. A lone
// line feed ends one too, as in a list saved with Linux line ends.
struct CopyEnd {
  char Last = 0;
  bool Any = false;
  void Add(std::string_view bytes) {
    if (bytes.empty()) return;
    Last = bytes.back();
    Any = true;
  }
  bool EndsWithLineEnd() const { return Last == '\r' || Last == '\n'; }
};

void Copy(FileReplacement& copy, CopyEnd& end, std::string_view bytes) {
  WriteTextBytes(copy, bytes);
  end.Add(bytes);
}

// Copies the file's bytes into the copy as an append keeps them. Its last
// EndMarkSearchLength bytes are held back until the end, where an end mark
// among them cuts the file. 0 or the DOS error.
int CopyForAppending(int fd, FileReplacement& copy) {
  std::string held;
  CopyEnd end;
  char chunk[64 * 1024];
  ssize_t n = 0;
  while (copy.Error == 0 && (n = SysRead(fd, chunk, sizeof chunk)) > 0) {
    CheckBreak();
    held.append(chunk, static_cast<size_t>(n));
    if (held.size() > EndMarkSearchLength) {
      const size_t out = held.size() - EndMarkSearchLength;
      Copy(copy, end, std::string_view(held).substr(0, out));
      held.erase(0, out);
    }
  }
  if (copy.Error != 0) return copy.Error;
  if (n < 0) return DosErrorFromErrno(errno, IoDirection::Reading);
  held.resize(LengthKeptByAppend(held, 0));
  Copy(copy, end, held);
  if (end.Any && !end.EndsWithLineEnd()) Copy(copy, end, "\r\n");
  return copy.Error;
}

}  // namespace

int AppendLinesByReplacement(std::string_view dosPath, std::string_view tempDosPath,
                             const std::vector<std::string>& lines) {
  int fd;
  if (const int error = OpenDosFile(dosPath, O_RDONLY, IoDirection::Reading, fd)) return error;
  // Closed also when a break ends the program inside the copy.
  std::unique_ptr<int, void (*)(int*)> open(&fd, [](int* openFd) {
    if (*openFd >= 0) close(*openFd);
  });
  FileReplacement file;
  int error = BeginReplacement(file, dosPath, tempDosPath);
  if (error == 0) error = CopyForAppending(fd, file);
  const int readFd = std::exchange(fd, -1);
  if (SysClose(readFd) != 0 && error == 0) error = DosErrorFromErrno(errno, IoDirection::Reading);
  if (error != 0) return error;  // the copy is abandoned on the way out
  for (const std::string& line : lines) WriteTextLine(file, line);
  return CommitReplacement(file);
}
