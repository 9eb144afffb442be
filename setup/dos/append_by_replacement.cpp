#include "dos/append_by_replacement.h"

#include <fcntl.h>

#include <cerrno>

#include "dos/dos_error.h"
#include "dos/end_of_file.h"
#include "dos/file_ops.h"
#include "dos/file_replacement.h"
#include "dos/open_dos_file.h"

namespace {

// The whole file, byte for byte; 0 or the DOS error.
int ReadWholeFile(std::string_view dosPath, std::string& bytes) {
  int fd;
  if (const int error = OpenDosFile(dosPath, O_RDONLY, IoDirection::Reading, fd)) return error;
  char chunk[64 * 1024];
  ssize_t n;
  while ((n = SysRead(fd, chunk, sizeof chunk)) > 0) bytes.append(chunk, static_cast<size_t>(n));
  const int readErr = errno;
  if (SysClose(fd) != 0 && n == 0) return DosErrorFromErrno(errno, IoDirection::Reading);
  return n < 0 ? DosErrorFromErrno(readErr, IoDirection::Reading) : 0;
}

bool EndsWithLineEnd(const std::string& bytes) { return bytes.ends_with('\r') || bytes.ends_with("\r\n"); }

void PrepareForAppending(std::string& bytes) {
  bytes.resize(LengthKeptByAppend(bytes, 0));
  if (!bytes.empty() && !EndsWithLineEnd(bytes)) bytes += "\r\n";
}

}  // namespace

int AppendLinesByReplacement(std::string_view dosPath, std::string_view tempDosPath,
                             const std::vector<std::string>& lines) {
  std::string bytes;
  if (const int error = ReadWholeFile(dosPath, bytes)) return error;
  PrepareForAppending(bytes);
  FileReplacement file;
  if (BeginReplacement(file, dosPath, tempDosPath) == 0) {
    WriteTextBytes(file, bytes);
    for (const std::string& line : lines) WriteTextLine(file, line);
  }
  return CommitReplacement(file);
}
