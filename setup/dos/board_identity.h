#pragma once
// A run as root works in each directory as that directory's owner and group:
// around each file operation the file-system identity (setfsuid, setfsgid,
// and the directory's group as the only supplementary group) becomes the
// directory's, and root's comes back after it. A symbolic link that the
// board's user planted then leads only where that user could write anyway,
// a file made there is the board's, and a directory that root owns is
// worked in as root. A process that does not run as root keeps its own
// identity throughout.
//
// The file-system identity belongs to the calling thread: the program does
// its file work on one thread.
#include <sys/types.h>

#include <string>
#include <vector>

struct BoardIdentity {
  bool Switched = false;  // false: the process's own identity
  uid_t User = 0;
  gid_t Group = 0;
};

// The identity for work in the Linux directory dir, or in the nearest
// directory above it when it is missing; when a symbolic link on the way
// there was made by another user than root and the directory's owner, that
// link's maker. While a WorkingAs holds a switched
// identity, that one: a link followed from the board's directory leads on
// with no more than the board's rights.
BoardIdentity IdentityForDirectory(const std::string& dir);
// The same for the directory that the Linux path is in.
BoardIdentity IdentityForPath(const std::string& path);

// Holds the identity while it lives and puts the process's own back at its
// end, also when the program ends inside. Inside one that switched, a second
// changes nothing. Error is 0, or the DOS error access denied when the
// switch could not be made and confirmed: then no file may be touched.
struct WorkingAs {
  explicit WorkingAs(const BoardIdentity& identity);
  ~WorkingAs();
  WorkingAs(const WorkingAs&) = delete;
  WorkingAs& operator=(const WorkingAs&) = delete;

  int Error = 0;
  bool Switched = false;
  std::vector<gid_t> OwnGroups;  // the process's supplementary groups, put back at the end
};
