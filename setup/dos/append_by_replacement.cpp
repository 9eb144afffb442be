#include "dos/append_by_replacement.h"

#include <fcntl.h>

#include <cerrno>

#include "dos/dos_error.h"
#include "dos/dos_path.h"
#include "dos/file_ops.h"
#include "dos/text_file.h"

namespace {

constexpr char EndOfFileMark = 26;
constexpr size_t MarkSearchLength = 128;

// The whole file, byte for byte; 0 or the DOS error.
int ReadWholeFile(std::string_view dosPath, std::string& bytes) {
  const std::string path = ResolveDosPath(dosPath);
  const int fd = SysOpen(path.c_str(), O_RDONLY);
  if (fd < 0) return DosErrorFromErrno(errno, IoDirection::Reading);
  char chunk[64 * 1024];
  ssize_t n;
  while ((n = SysRead(fd, chunk, sizeof chunk)) > 0) bytes.append(chunk, static_cast<size_t>(n));
  const int readErr = errno;
  if (SysClose(fd) != 0 && n == 0) return DosErrorFromErrno(errno, IoDirection::Reading);
  return n < 0 ? DosErrorFromErrno(readErr, IoDirection::Reading) : 0;
}

bool EndsWithLineEnd(const std::string& bytes) { return bytes.ends_with('\r') || bytes.ends_with("\r\n"); }

void PrepareForAppending(std::string& bytes) {
  const size_t tailStart = bytes.size() > MarkSearchLength ? bytes.size() - MarkSearchLength : 0;
  const size_t mark = bytes.find(EndOfFileMark, tailStart);
  if (mark != std::string::npos) bytes.resize(mark);
  if (!bytes.empty() && !EndsWithLineEnd(bytes)) bytes += "\r\n";
}

}  // namespace

int AppendLinesByReplacement(std::string_view dosPath, std::string_view tempDosPath,
                             const std::vector<std::string>& lines, std::string_view location) {
  std::string bytes;
  int error = ReadWholeFile(dosPath, bytes);
  if (error == 0) {
    PrepareForAppending(bytes);
    // The replacement reports to us, so that its temporary file is always
    // removed before the program stops.
    FileReplacement file;
    if (BeginReplacement(file, dosPath, tempDosPath) == 0) {
      WriteTextBytes(file, bytes);
      for (const std::string& line : lines) WriteTextLine(file, line);
    }
    error = CommitReplacement(file);
  }
  if (!location.empty()) InOutCheck(error, location);
  return error;
}
