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
#include <vector>

#include "console/console.h"
#include "dos/dos_error.h"
#include "dos/open_dos_file.h"

namespace {

constexpr auto NoteAfter = std::chrono::seconds(1);
constexpr long PollNs = 10'000'000;
constexpr int NoteRow = ScreenRows - 1;  // 0-based: the bottom row
constexpr std::string_view WaitNote = "waiting for another igmsetup";

// The note on the bottom row while the wait lasts; the row is put back
// afterwards, also when the wait ends the program.
struct WaitNoteShown {
  std::array<Cell, ScreenCols> Saved{};
  bool Shown = false;
  void Show() {
    if (Console.Binding == nullptr) return;
    for (int col = 0; col < ScreenCols; ++col) Saved[col] = Console.Screen[NoteRow][col];
    for (Cell& cell : Console.Screen[NoteRow]) cell.Char = ' ';
    PutTextAt(WaitNote, NoteRow + 1, 1);
    Console.Binding->Show(Console);
    Shown = true;
  }
  ~WaitNoteShown() {
    if (!Shown) return;
    for (int col = 0; col < ScreenCols; ++col) Console.Screen[NoteRow][col] = Saved[col];
  }
};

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

// The lock file, never through a symbolic link, and only a regular file.
// Opened past the fault seam, whose faults are meant for the files' own
// operations.
int OpenLockFile(const std::string& path, int& fd) {
  const int flags = O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  fd = open(path.c_str(), O_RDWR | flags, 0666);
  if (fd < 0 && errno == EACCES) fd = open(path.c_str(), O_RDONLY | flags, 0666);  // another user's
  if (fd < 0) return DosErrorOfOpen(errno, path, IoDirection::Writing);
  return KeepOnlyRegularFile(fd);
}

// A blocking flock cannot be woken by the signal handlers without a race,
// and the note needs a deadline: the wait polls, asleep in between.
int WaitForFlock(int fd, WaitNoteShown& note, std::chrono::steady_clock::time_point start) {
  while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK && errno != EINTR) return DosErrorFromErrno(errno, IoDirection::Writing);
    CheckBreak();
    if (!note.Shown && std::chrono::steady_clock::now() - start > NoteAfter) note.Show();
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
  if (HeldAlready(path)) return 0;
  WaitNoteShown note;
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    // Held in lock at once, so that an end of the program inside the wait
    // closes it.
    if (const int error = OpenLockFile(path, lock.Fd)) return error;
    int error = WaitForFlock(lock.Fd, note, start);
    // A holder that is done removes the name: whoever waited on the old
    // file must lock the new one.
    if (error == 0 && IsFileAt(lock.Fd, path)) {
      lock.LockPath = path;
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
  // a file that is about to be left. A wait that never got the lock has no
  // name to remove.
  if (!lock.LockPath.empty()) unlink(lock.LockPath.c_str());
  close(lock.Fd);
  lock.Fd = -1;
  lock.LockPath.clear();
}
