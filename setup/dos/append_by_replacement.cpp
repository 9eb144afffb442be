#include "dos/append_by_replacement.h"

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

int CopyOldBytes(AppendCopy& copy) {
  if (copy.File.Error != 0) copy.Held.clear();  // a failed copy holds nothing
  if (copy.File.Error == 0 && copy.Held.size() > EndMarkSearchLength) {
    const size_t out = copy.Held.size() - EndMarkSearchLength;
    Copy(copy, std::string_view(copy.Held).substr(0, out));
    copy.Held.erase(0, out);
  }
  return copy.File.Error;
}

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

int FinishAppendCopy(AppendCopy& copy, const std::vector<std::string>& lines) {
  if (copy.File.Error != 0) return copy.File.Error;
  Copy(copy, std::string_view(copy.Held).substr(0, LengthKeptByAppend(copy.Held, 0)));
  copy.Held.clear();
  if (copy.End.Any && !copy.End.EndsWithLineEnd()) Copy(copy, "\r\n");
  for (const std::string& line : lines) WriteTextLine(copy.File, line);
  return CommitReplacement(copy.File);
}
