#pragma once
// Whether the lock of a directory (directory_lock.h) holds for every
// machine: on a network file system whose locks stay on the machine that
// takes them (sshfs; NFS mounted with nolock or local_lock; CIFS with
// nobrl), two nodes of the board lock apart and one's change can be lost.
#include <string>
#include <string_view>

struct LockSharing {
  std::string FileSystem;  // the mount's type, as /proc/self/mountinfo gives it
  bool Shared = true;      // false: other machines do not see the locks
};

// For the file system that the existing Linux path is on.
LockSharing LockSharingAt(const std::string& path);
// The same from the text of a mountinfo file, for the path with its links
// resolved.
LockSharing LockSharingIn(std::string_view mountinfo, const std::string& realPath);
