#pragma once
// The owner and group of a file that the program replaces, kept where the
// run may give them.
#include <sys/types.h>

#include <optional>
#include <string>

struct FileOwner {
  uid_t User;
  gid_t Group;
};

// The directory a file at the Linux path is in: "." for a bare name.
std::string DirectoryOf(const std::string& path);

// "user:group" by name, or by number where the system has no name.
std::string OwnerName(uid_t uid, gid_t gid);

// Gives the open file its owner and its group, each where the process may
// set it; where it may not, the file stays the process's, as any file it
// writes.
void SetOwner(int fd, const std::optional<FileOwner>& owner);
