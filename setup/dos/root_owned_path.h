#pragma once
// Whether only root can change what a path leads to: a file or directory
// that another user can write or replace, or one on the way to it, lets
// that user choose what root reads, writes or runs there.
#include <sys/types.h>

#include <optional>
#include <string>

struct ForeignWriter {
  std::string Path;  // the file or directory another user can change
  uid_t Owner;       // its owner; root's where a group or everyone may write
};

// The first file or directory, from the root down to where the Linux path
// leads (its links followed; the nearest existing directory above it where
// it is missing), that a user other than root can change: one not owned by
// root, or that its group or everyone may write. A directory with the
// sticky bit keeps others from replacing what they do not own in it.
// nullopt when only root can change it all; a path that cannot be looked
// at counts as another's.
std::optional<ForeignWriter> WriterOtherThanRoot(const std::string& path);

// The user's name, or the number where the system has none.
std::string UserName(uid_t uid);
