#include "dos/dos_error.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "console/console_streams.h"
#include "console/program_end.h"
#include "dos/dos_path.h"
#include "dos/drive_map.h"

namespace {

// What the latest failure left to say: its file and reason, or the drive
// its path is on when that drive is not mapped.
struct FailureNote {
  std::string FileLine;
  char UnmappedDrive = 0;
};
FailureNote Failure;

}  // namespace

void NoteFailedFile(const std::string& path, const std::string& reason) {
  std::error_code ignored;
  const std::filesystem::path full = std::filesystem::absolute(path, ignored);
  Failure.FileLine = (path.empty() ? path : full.lexically_normal().string()) + ": " + reason;
}

void NoteFailedFile(const std::string& path, int err) { NoteFailedFile(path, std::strerror(err)); }

std::string OpenFileName(int fd) {
  char path[PATH_MAX];
  const ssize_t length = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path);
  return length > 0 ? std::string(path, size_t(length)) : "descriptor " + std::to_string(fd);
}

void NoteNotRegularFile(const std::string& path, mode_t mode) {
  if (S_ISDIR(mode)) return NoteFailedFile(path, EISDIR);
  const char* kind = S_ISFIFO(mode) ? "a FIFO" : S_ISSOCK(mode) ? "a socket" : "a device";
  NoteFailedFile(path, std::string("Is ") + kind + ", not a regular file");
}

void NoteUnmappedDrive(char drive) { Failure.UnmappedDrive = drive; }

char UnmappedDriveOfFailure() { return Failure.UnmappedDrive; }

void ClearFailedFile() { Failure = FailureNote{}; }

std::string FailedFileLine() { return Failure.FileLine; }

int DosErrorFromErrno(int err, IoDirection direction) {
  switch (err) {
    case ENOENT:
      return 2;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return PathNotFound;
    case EMFILE:
    case ENFILE:
      return 4;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EEXIST:
    case ETXTBSY:
    case ENXIO:  // a FIFO with no reader, a device with nothing behind it
    case ENODEV:
      return 5;
    case EBADF:
      return 103;
    case EROFS:
      return 150;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return 101;
    default:
      return direction == IoDirection::Writing ? 101 : 100;
  }
}

int DosErrorOfOpen(int err, const std::string& path, IoDirection direction) {
  NoteFailedFile(path, err);
  if (err == ENOENT) {
    const std::string parent = std::filesystem::path(path).parent_path().string();
    std::error_code ignored;
    if (!parent.empty() && !std::filesystem::is_directory(parent, ignored)) return PathNotFound;
  }
  return DosErrorFromErrno(err, direction);
}

void RunTimeError(int dosError, std::string_view location) {
  char number[8];
  static_cast<void>(std::snprintf(number, sizeof number, "%03d", dosError % 1000));
  StartErrorMessage();
  ConsoleOut << LineEnd << "Runtime error " << number << " at " << location << "." << LineEnd;
  if (!Failure.FileLine.empty()) ConsoleOut << Failure.FileLine << LineEnd;
  WriteUnmappedDriveHint();
  EndProgram(dosError);
}

void WriteUnmappedDriveHint() {
  if (const char drive = Failure.UnmappedDrive) ConsoleOut << UnmappedDriveHint(drive) << LineEnd;
}

void InOutCheck(int dosError, std::string_view location) {
  if (dosError != 0) RunTimeError(dosError, location);
}
