#include "dos/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <vector>

#include "console/console.h"
#include "console/console_streams.h"
#include "console/program_end.h"
#include "console/visible_text.h"
#include "dos/dos_error.h"
#include "dos/file_owner.h"
#include "dos/lock_sharing.h"
#include "dos/open_dos_file.h"
#include "dos/run_identity.h"

LockWaitRecord LockWait;

namespace {

constexpr auto NoteAfter = std::chrono::seconds(1);
constexpr long PollNs = 10'000'000;
constexpr int NoteRow = ScreenRows - 1;  // 0-based: the bottom row
constexpr std::string_view WaitNote = "waiting for another igmsetup";

// The lock file's name as the messages give it.
std::string Named(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::absolute(path, ignored).lexically_normal().string();
}

// The note on the bottom row while the wait lasts; the row is put back
// afterwards, also when the wait ends the program. A command's note goes to
// standard error instead, at once.
struct WaitNoteShown {
  std::array<Cell, ScreenCols> Saved{};
  bool Told = false, Shown = false;
  void Tell(const std::string& path) {
    Told = true;
    if (LockWait.NoteToStandardError) {
      const std::string note = std::string(WaitNote) + ": " + VisibleText(Named(path)) + "\n";
      [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, note.data(), note.size());
    }
    if (Console.Binding == nullptr) return;
    for (int col = 0; col < ScreenCols; ++col) Saved[col] = Console.Screen[NoteRow][col];
    for (Cell& cell : Console.Screen[NoteRow]) cell.Char = ' ';
    PutTextAt(WaitNote, NoteRow + 1, 1);
    Console.Binding->Show(Console);
    Shown = true;
  }
  void Hide() {
    if (!Shown) return;
    for (int col = 0; col < ScreenCols; ++col) Console.Screen[NoteRow][col] = Saved[col];
    Shown = false;
  }
  ~WaitNoteShown() { Hide(); }
};

[[noreturn]] void GiveUpWaiting(const std::string& path, WaitNoteShown& note) {
  note.Hide();
  StartErrorMessage();
  ConsoleOut << "igmsetup: gave up waiting for another igmsetup after " << long(*LockWait.LimitSeconds)
             << " seconds: " << Named(path) << LineEnd;
  EndProgram(LockWaitExitCode);
}

// The descriptors of the locks this run holds.
std::vector<int> HeldLocks;

// True when the open fd is the file under path.
bool IsFileAt(int fd, const std::string& path) {
  struct stat held, named;
  return fstat(fd, &held) == 0 && stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

bool HeldAlready(const std::string& path) {
  return std::any_of(HeldLocks.begin(), HeldLocks.end(), [&](int fd) { return IsFileAt(fd, path); });
}

bool NotRegularFile(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}

// A link, a FIFO or a directory under the lock's name would stop every run:
// the sysop is told which name to remove.
int ReportNotRegularFile(const std::string& path) {
  StartErrorMessage();
  ConsoleOut << "igmsetup: " << Named(path) << " is not a regular file; remove it" << LineEnd;
  return AccessDenied;
}

// A file system that gives no lock (an sshfs mount, NFS without its lock
// service): named, with what the board needs.
int ReportNoLocks(const std::string& path, int err) {
  const std::string fileSystem = LockSharingAt(path).FileSystem;
  StartErrorMessage();
  ConsoleOut << "igmsetup: " << VisibleText(Named(path)) << ": the file system"
             << (fileSystem.empty() ? "" : " (" + fileSystem + ")") << " gives no lock: " << std::strerror(err)
             << ". Let every node reach the board through one machine's locks" << LineEnd;
  NoteFailedFile(path, err);
  return DosErrorFromErrno(err, IoDirection::Writing);
}

// The lock file, never through a symbolic link, and only a regular file;
// created tells whether this run made it. Opened past the fault seam, whose
// faults are meant for the files' own operations.
int OpenLockFile(const std::string& path, int& fd, bool& created) {
  const int flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  for (;;) {
    fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | flags, 0666);
    created = fd >= 0;
    if (created || errno != EEXIST) break;
    fd = open(path.c_str(), O_RDWR | flags);
    if (fd < 0 && errno == EACCES) fd = open(path.c_str(), O_RDONLY | flags);  // another user's
    // Gone again (its holder was done): made anew.
    if (fd >= 0 || errno != ENOENT) break;
  }
  if (fd < 0) {
    const int err = errno;
    if (NotRegularFile(path)) return ReportNotRegularFile(path);
    return DosErrorOfOpen(err, path, IoDirection::Writing);
  }
  if (KeepOnlyRegularFile(fd) != 0) return ReportNotRegularFile(path);
  return 0;
}

// A blocking flock cannot be woken by the signal handlers without a race,
// and the note needs a deadline: the wait polls, asleep in between.
int WaitForFlock(int fd, const std::string& path, WaitNoteShown& note, std::chrono::steady_clock::time_point start) {
  while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EPERM || errno == ENOLCK || errno == EOPNOTSUPP) return ReportNoLocks(path, errno);
    if (errno != EWOULDBLOCK && errno != EINTR) return DosErrorFromErrno(errno, IoDirection::Writing);
    CheckBreak();
    const auto waited = std::chrono::steady_clock::now() - start;
    if (LockWait.LimitSeconds && waited >= std::chrono::seconds(*LockWait.LimitSeconds)) GiveUpWaiting(path, note);
    if (!note.Told && waited > NoteAfter) note.Tell(path);
    const timespec pause = {0, PollNs};
    nanosleep(&pause, nullptr);  // a signal cuts it short
    CheckBreak();
  }
  return 0;
}

}  // namespace

DirectoryLock::~DirectoryLock() { UnlockDirectory(*this); }

int LockDirectory(DirectoryLock& lock, const std::string& dir) {
  UnlockDirectory(lock);
  const std::string path = (dir.empty() ? std::string(".") : dir) + (dir.ends_with('/') ? "" : "/") + LockFileName;
  if (const int error = CheckRootsDirectory(path, DosFileName(DirectoryOf(path), LockFileName))) return error;
  if (HeldAlready(path)) return 0;
  WaitNoteShown note;
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    // Held in lock at once, so that an end of the program inside the wait
    // closes it.
    bool created = false;
    if (const int error = OpenLockFile(path, lock.Fd, created)) return error;
    int error = WaitForFlock(lock.Fd, path, note, start);
    // A holder that is done removes the name: whoever waited on the old
    // file must lock the new one.
    if (error == 0 && IsFileAt(lock.Fd, path)) {
      if (created) lock.LockPath = path;
      HeldLocks.push_back(lock.Fd);
      return 0;
    }
    close(lock.Fd);
    lock.Fd = -1;
    if (error != 0) return error;
  }
}

void UnlockDirectory(DirectoryLock& lock) {
  if (lock.Fd < 0) return;
  std::erase(HeldLocks, lock.Fd);
  // The name goes first, while the lock still holds, so that nobody locks
  // a file that is about to be left. A wait that never got the lock, and a
  // run that found the file there, have no name to remove.
  if (!lock.LockPath.empty()) unlink(lock.LockPath.c_str());
  close(lock.Fd);
  lock.Fd = -1;
  lock.LockPath.clear();
}
