#include "dos/paired_replacement.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include "dos/dos_error.h"
#include "dos/file_ops.h"
#include "dos/run_copies.h"

namespace {

constexpr size_t KeptLineLength = 255;
constexpr char EndOfFile = 26;

// The bytes of the first lines, as a DOS reader takes them, from a file
// read chunk by chunk.
struct LineKeeper {
  size_t LinesLeft;
  size_t InLine = 0;
  bool AfterCarriageReturn = false;
  bool Done = false;

  std::string Kept(std::string_view chunk) {
    std::string kept;
    for (const char c : chunk) {
      if (AfterCarriageReturn) {
        AfterCarriageReturn = false;
        if (c == '\n') {
          kept += c;
          continue;
        }
      }
      if (LinesLeft == 0 || c == EndOfFile) {
        if (c == EndOfFile) kept += c;
        Done = true;
        break;
      }
      if (c == '\r') {
        kept += c;
        --LinesLeft;
        InLine = 0;
        AfterCarriageReturn = true;
      } else if (InLine++ < KeptLineLength) {
        kept += c;
      }
    }
    return kept;
  }
};

// The old file's first lines in a finished copy beside it with the file's
// mode and owner; absent when there is no file.
int KeepOldBytes(const FileReplacement& file, FileReplacement& old, bool& absent, size_t lines) {
  absent = false;
  const std::string& target = file.TargetPath;
  const int fd = SysOpen(target.c_str(), O_RDONLY | O_NONBLOCK);
  const int err = errno;
  if (fd < 0) {
    absent = err == ENOENT;
    return absent ? 0 : DosErrorOfOpen(err, target, IoDirection::Reading);
  }
  const std::filesystem::path path(target);
  const std::string copyName = std::filesystem::path(RunCopyPath(target, RunCopy::Old)).filename().string();
  int error = BeginReplacement(old, DosFileName(DirectoryOf(target), path.filename().string()), copyName);
  LineKeeper keeper{lines};
  char chunk[16 * 1024];
  ssize_t n = 0;
  while (error == 0 && !keeper.Done && (n = SysRead(fd, chunk, sizeof chunk)) > 0)
    error = WriteTextBytes(old, keeper.Kept({chunk, size_t(n)}));
  if (error == 0 && n < 0) error = DosErrorFromErrno(errno, IoDirection::Reading);
  close(fd);
  if (error != 0) {
    AbandonReplacement(old);
    return error;
  }
  return FinishReplacementCopy(old);
}

// Where there was no file before: the new one goes again.
bool RemoveNewFile(const FileReplacement& file) { return unlink(file.TargetPath.c_str()) == 0; }

}  // namespace

PairOutcome PutBothInPlace(FileReplacement& first, FileReplacement& second, size_t firstLines) {
  PairOutcome outcome;
  FileReplacement old;  // abandoned on the way out unless put back
  bool absent = false;
  if ((outcome.Error = KeepOldBytes(first, old, absent, firstLines)) != 0) return outcome;
  // The first file as written is kept only once both are in place.
  const bool keepFirst = std::exchange(first.KeepWritten, false);
  if ((outcome.Error = PutReplacementInPlace(first)) != 0) return outcome;
  if ((outcome.Error = PutReplacementInPlace(second)) == 0) {
    if (keepFirst) KeepWrittenFile(first.TargetPath, first.BackupStem);
    return outcome;
  }
  outcome.SecondFailed = true;
  const bool putBack = absent ? RemoveNewFile(first) : PutReplacementInPlace(old) == 0;
  outcome.FirstChanged = !putBack;
  if (keepFirst && outcome.FirstChanged) KeepWrittenFile(first.TargetPath, first.BackupStem);
  if (putBack) TakeBackBackup(first.Backup);  // its file is as it was
  return outcome;
}
