#include "dos/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>

#include "dos/dos_error.h"
#include "dos/dos_path.h"
#include "dos/file_ops.h"

namespace {

constexpr size_t ReadChunk = 64 * 1024;
constexpr size_t MaxLine = 255;
constexpr size_t WriteChunk = 64 * 1024;
constexpr char EndOfFileMark = 26;

// A single call that reports through the same rules as the records.
struct CheckedCall {
  std::string Location;
  int Error = 0;
};

// Records the first failure of an operation as its DOS error.
template <typename Record>
int Note(Record& record, IoDirection direction) {
  const int error = DosErrorFromErrno(errno, direction);
  if (record.Error == 0) record.Error = error;
  return error;
}

// A record that names a location stops the program on its failure; called
// only once the operation has cleaned up after itself.
template <typename Record>
int Stop(Record& record) {
  if (record.Error != 0 && !record.Location.empty()) RunTimeError(record.Error, record.Location);
  return record.Error;
}

// A failed step of a replacement leaves the old file as it was and the
// temporary file gone.
int Discard(FileReplacement& file) {
  AbandonReplacement(file);
  return Stop(file);
}

template <typename Record>
int Fail(Record& record, IoDirection direction) {
  Note(record, direction);
  return Stop(record);
}

// Makes sure a byte is buffered; false at the end of the data.
bool Fill(TextReader& reader) {
  if (reader.Pos < reader.End) return true;
  if (reader.Ended || reader.Fd < 0) return false;
  const ssize_t n = SysRead(reader.Fd, reader.Buffer.data(), reader.Buffer.size());
  if (n <= 0) {
    reader.Ended = true;
    if (n < 0) {
      Note(reader, IoDirection::Reading);
      close(reader.Fd);
      reader.Fd = -1;
      Stop(reader);
    }
    return false;
  }
  reader.Pos = 0;
  reader.End = static_cast<size_t>(n);
  return true;
}

// The next byte, or -1 at the end of the file (physical or character 26).
int Peek(TextReader& reader) {
  if (!Fill(reader)) return -1;
  const char c = reader.Buffer[reader.Pos];
  if (c == EndOfFileMark) {
    reader.Ended = true;
    reader.Pos = reader.End;
    return -1;
  }
  return static_cast<unsigned char>(c);
}

std::string ParentOf(const std::string& path) {
  const auto parent = std::filesystem::path(path).parent_path().string();
  return parent.empty() ? "." : parent;
}

// The file a write must replace: a symbolic link is followed so that the
// link survives.
std::string ReplacementTarget(std::string_view dosPath) {
  std::string path = ResolveDosPath(dosPath);
  char real[PATH_MAX];
  struct stat info;
  if (lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode) && realpath(path.c_str(), real)) path = real;
  return path;
}

mode_t NewFileMode(const std::string& target) {
  struct stat info;
  if (stat(target.c_str(), &info) == 0) return info.st_mode & 07777;
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// Does not stop the program: the caller cleans up first.
bool FlushPending(FileReplacement& file) {
  if (file.Pending.empty()) return true;
  const bool written = SysWriteAll(file.Fd, file.Pending.data(), file.Pending.size());
  file.Pending.clear();
  if (!written) Note(file, IoDirection::Writing);
  return written;
}

void SyncDirectory(const std::string& dir) {
  const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

int OpenTextForReading(TextReader& reader, std::string_view dosPath) {
  reader.Buffer.resize(ReadChunk);
  reader.Pos = reader.End = 0;
  reader.Ended = false;
  const std::string path = ResolveDosPath(dosPath);
  reader.Fd = SysOpen(path.c_str(), O_RDONLY);
  if (reader.Fd < 0) return Fail(reader, IoDirection::Reading);
  struct stat info;
  if (fstat(reader.Fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    SysClose(reader.Fd);
    reader.Fd = -1;
    errno = EISDIR;
    return Fail(reader, IoDirection::Reading);
  }
  return 0;
}

std::string ReadTextLine(TextReader& reader) {
  std::string line;
  for (int c = Peek(reader); c >= 0; c = Peek(reader)) {
    ++reader.Pos;
    if (c == '\r') {
      if (Peek(reader) == '\n') ++reader.Pos;
      break;
    }
    if (line.size() < MaxLine) line += static_cast<char>(c);
  }
  return line;
}

bool TextEof(TextReader& reader) { return Peek(reader) < 0; }

int CloseText(TextReader& reader) {
  if (reader.Fd < 0) return 0;
  const int fd = reader.Fd;
  reader.Fd = -1;
  if (SysClose(fd) != 0) return Fail(reader, IoDirection::Reading);
  return 0;
}

int BeginReplacement(FileReplacement& file, std::string_view dosPath, std::string_view tempDosPath) {
  file.TargetPath = ReplacementTarget(dosPath);
  file.Pending.clear();
  const mode_t mode = NewFileMode(file.TargetPath);
  if (tempDosPath.empty()) {
    static unsigned serial = 0;
    file.TempPath = file.TargetPath + ".new-" + std::to_string(getpid()) + "-" + std::to_string(++serial);
    file.Fd = SysOpen(file.TempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL, mode);
  } else {
    // A leftover is replaced, never written through: a symbolic link under
    // the temporary name must not lead the copy into another file.
    file.TempPath = ResolveDosPath(tempDosPath);
    unlink(file.TempPath.c_str());
    file.Fd = SysOpen(file.TempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL, mode);
  }
  if (file.Fd < 0) {
    file.TempPath.clear();
    return Fail(file, IoDirection::Writing);
  }
  fchmod(file.Fd, mode);
  return 0;
}

void WriteTextBytes(FileReplacement& file, std::string_view bytes) {
  if (file.Fd < 0 || file.Error != 0) return;
  file.Pending += bytes;
  if (file.Pending.size() >= WriteChunk && !FlushPending(file)) Discard(file);
}

void WriteTextLine(FileReplacement& file, std::string_view line) {
  WriteTextBytes(file, line);
  WriteTextBytes(file, "\r\n");
}

int FinishReplacementCopy(FileReplacement& file) {
  if (file.Fd < 0) {
    if (file.Error == 0) {
      errno = EBADF;
      Note(file, IoDirection::Writing);
    }
    return Discard(file);
  }
  bool ok = file.Error == 0 && FlushPending(file);
  if (ok && SysFsync(file.Fd) != 0) ok = Note(file, IoDirection::Writing) == 0;
  const int fd = file.Fd;
  file.Fd = -1;
  if (SysClose(fd) != 0 && ok) ok = Note(file, IoDirection::Writing) == 0;
  return ok ? 0 : Discard(file);
}

int PutReplacementInPlace(FileReplacement& file) {
  if (file.Error != 0) return file.Error;
  if (SysRename(file.TempPath.c_str(), file.TargetPath.c_str()) != 0) {
    Note(file, IoDirection::Writing);
    return Discard(file);
  }
  file.TempPath.clear();
  SyncDirectory(ParentOf(file.TargetPath));
  return 0;
}

int CommitReplacement(FileReplacement& file) {
  if (const int error = FinishReplacementCopy(file)) return error;
  return PutReplacementInPlace(file);
}

void AbandonReplacement(FileReplacement& file) {
  if (file.Fd >= 0) close(file.Fd);
  file.Fd = -1;
  if (!file.TempPath.empty()) unlink(file.TempPath.c_str());
  file.TempPath.clear();
}

int ReplaceTextFile(std::string_view dosPath, const std::vector<std::string>& lines, std::string_view location) {
  FileReplacement file;
  file.Location = location;
  BeginReplacement(file, dosPath);
  for (const std::string& line : lines) WriteTextLine(file, line);
  return CommitReplacement(file);
}

int AppendTextLines(std::string_view dosPath, const std::vector<std::string>& lines, std::string_view location) {
  CheckedCall record{std::string(location)};
  const std::string path = ResolveDosPath(dosPath);
  const int fd = SysOpen(path.c_str(), O_RDWR);
  if (fd < 0) return Fail(record, IoDirection::Writing);
  const off_t size = lseek(fd, 0, SEEK_END);
  const off_t tailStart = size > 128 ? size - 128 : 0;
  char tail[128];
  const ssize_t tailLength = pread(fd, tail, sizeof tail, tailStart);
  for (ssize_t i = 0; i < tailLength; ++i)
    if (tail[i] == EndOfFileMark) {
      if (SysTruncate(fd, tailStart + i) != 0) {
        close(fd);
        return Fail(record, IoDirection::Writing);
      }
      break;
    }
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  lseek(fd, 0, SEEK_END);
  bool ok = SysWriteAll(fd, bytes.data(), bytes.size());
  if (!ok) {
    const int err = errno;
    close(fd);
    errno = err;
    return Fail(record, IoDirection::Writing);
  }
  if (SysClose(fd) != 0) return Fail(record, IoDirection::Writing);
  return 0;
}

int CreateFileIfMissing(std::string_view dosPath, std::string_view location) {
  CheckedCall record{std::string(location)};
  const std::string path = ResolveDosPath(dosPath);
  const int fd = SysOpen(path.c_str(), O_WRONLY | O_CREAT, 0666);
  if (fd < 0) return Fail(record, IoDirection::Writing);
  if (SysClose(fd) != 0) return Fail(record, IoDirection::Writing);
  return 0;
}
