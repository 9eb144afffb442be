#pragma once
// Runs of the program that change files in one directory take turns: each
// read-change-replace holds the directory's lock from its read to its
// rename, so that a second run works on the first one's result and no run
// can reach another's temporary file. The lock is an advisory flock on the
// file "igmsetup.lck" in the directory, which its holder removes when done.
#include <string>

struct DirectoryLock {
  DirectoryLock() = default;
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;
  ~DirectoryLock();  // releases the lock

  std::string LockPath;
  int Fd = -1;  // -1 also for a lock the run held already
};

constexpr const char* LockFileName = "igmsetup.lck";

// Waits until the lock of the Linux directory dir is this run's; a lock the
// run holds already is held once more, so that a change made of several
// replacements can hold it throughout. A break or
// an end signal ends the wait (and the program); a wait of over a second
// shows that another run holds the lock. 0 or the DOS error.
int LockDirectory(DirectoryLock& lock, const std::string& dir);
void UnlockDirectory(DirectoryLock& lock);
