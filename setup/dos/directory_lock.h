#pragma once
// Runs of the program that change files in one directory take turns: each
// read-change-replace holds the directory's lock from its read to its
// rename, so that a second run works on the first one's result and no run
// can reach another's temporary file. The lock is an advisory flock on the
// file "igmsetup.lck" in the directory, opened only as a regular file and
// never through a symbolic link; the run that created it removes it when
// done, and no other run ever does.
#include <optional>
#include <string>

struct DirectoryLock {
  DirectoryLock() = default;
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;
  ~DirectoryLock();  // releases the lock

  std::string LockPath;  // empty unless this run created the file
  int Fd = -1;           // -1 also for a lock the run held already
};

constexpr const char* LockFileName = "igmsetup.lck";

// How a run waits for another run's lock. The screen shows a note on its
// bottom row after a second; a command, which no screen shows, writes the
// note to standard error. A run with a limit gives up after it, with a
// message and LockWaitExitCode.
struct LockWaitRecord {
  std::optional<int> LimitSeconds;  // none: until a break
  bool NoteToStandardError = false;
};
extern LockWaitRecord LockWait;
constexpr int DefaultCommandWaitSeconds = 60;
// EX_TEMPFAIL of sysexits: another run holds the lock.
constexpr int LockWaitExitCode = 75;

// Waits until the lock of the Linux directory dir is this run's; a lock the
// run holds already is held once more, so that a change made of several
// replacements can hold it throughout. A break or an end signal ends the wait (and the
// program), as does the wait's limit. 0 or the DOS error; a lock file that
// is not a regular file is reported by name first.
int LockDirectory(DirectoryLock& lock, const std::string& dir);
void UnlockDirectory(DirectoryLock& lock);
