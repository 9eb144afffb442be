#pragma once
// The owner and group of the files the program writes: the board's files
// stay its user's when the sysop runs the program as root.
#include <sys/types.h>

#include <optional>
#include <string>

struct FileOwner {
  uid_t User;
  gid_t Group;
};

// The directory a file at the Linux path is in: "." for a bare name.
std::string DirectoryOf(const std::string& path);

// The owner that a file the program creates at path gets: that of its
// directory when the process runs as root; otherwise none to set.
std::optional<FileOwner> OwnerOfNewFile(const std::string& path);

// Gives the open file its owner and its group, each where the process may
// set it; where it may not, the file stays the process's, as any file it
// writes.
void SetOwner(int fd, const std::optional<FileOwner>& owner);
