#include "dos/append_by_replacement.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "console/console.h"
#include "dos/dos_error.h"
#include "dos/end_of_file.h"
#include "dos/file_ops.h"

namespace {

void Copy(AppendCopy& copy, std::string_view bytes) {
  WriteTextBytes(copy.File, bytes);
  copy.End.Add(bytes);
}

// Held bytes worth a write of their own.
constexpr size_t OldBytesChunk = 64 * 1024 + 128;

// Copies the held bytes but those an end mark may still cut.
int CopyOldBytes(AppendCopy& copy) {
  if (copy.File.Error != 0) copy.Held.clear();  // a failed copy holds nothing
  if (copy.File.Error == 0 && copy.Held.size() > EndMarkSearchLength) {
    const size_t out = copy.Held.size() - EndMarkSearchLength;
    Copy(copy, std::string_view(copy.Held).substr(0, out));
    copy.Held.erase(0, out);
  }
  return copy.File.Error;
}

// The rest of the file that fd reads, to its end.
int AddRestOfFile(AppendCopy& copy, int fd) {
  char chunk[64 * 1024];
  ssize_t n = 0;
  while (copy.File.Error == 0 && (n = SysRead(fd, chunk, sizeof chunk)) > 0) {
    CheckBreak();
    copy.Held.append(chunk, static_cast<size_t>(n));
    if (copy.Held.size() >= OldBytesChunk) CopyOldBytes(copy);
  }
  if (n < 0 && copy.File.Error == 0) {
    copy.File.Error = DosErrorFromErrno(errno, IoDirection::Reading);
    AbandonReplacement(copy.File);
  }
  return copy.File.Error;
}

}  // namespace

void CopyEnd::Add(std::string_view bytes) {
  if (bytes.empty()) return;
  Last = bytes.back();
  Any = true;
}

bool CopyEnd::EndsWithLineEnd() const { return Last == '\r' || Last == '\n'; }

int BeginAppendCopy(AppendCopy& copy, std::string_view dosPath, std::string_view tempDosPath) {
  copy.Held.clear();
  copy.End = {};
  return BeginReplacement(copy.File, dosPath, tempDosPath);
}

int AddWholeFile(AppendCopy& copy, int fd) {
  // One byte more than an end mark can cut stays held: the last old byte
  // in the copy, which tells whether a line end is needed, is then always
  // one that was held.
  constexpr off_t HeldAtEnd = EndMarkSearchLength + 1;
  struct stat info;
  size_t copied = 0;
  if (copy.File.Error == 0 && fstat(fd, &info) == 0 && info.st_size > HeldAtEnd &&
      CopyFileBytes(copy.File, fd, 0, static_cast<size_t>(info.st_size - HeldAtEnd), copied) != 0)
    return copy.File.Error;
  if (copy.File.Error == 0 && lseek(fd, static_cast<off_t>(copied), SEEK_SET) < 0) {
    copy.File.Error = DosErrorFromErrno(errno, IoDirection::Reading);
    AbandonReplacement(copy.File);
  }
  return AddRestOfFile(copy, fd);
}

int FinishAppendCopy(AppendCopy& copy, const std::vector<std::string>& lines) {
  if (copy.File.Error != 0) return copy.File.Error;
  Copy(copy, std::string_view(copy.Held).substr(0, LengthKeptByAppend(copy.Held, 0)));
  copy.Held.clear();
  if (copy.End.Any && !copy.End.EndsWithLineEnd()) Copy(copy, "\r\n");
  for (const std::string& line : lines) WriteTextLine(copy.File, line);
  return CommitReplacement(copy.File);
}
