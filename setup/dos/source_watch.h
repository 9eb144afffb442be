#pragma once
// A file that another program writes in place without the lock (another
// module's installer appending to Lord's list) keeps that program's lines
// when the file is replaced. The file is noted as it was read; before the
// rename it must be that file still, of the same size and time of change,
// or the copy is given up and the work done again. What the other program
// appends to the old file in the moment of the rename itself (it opened the
// old file just before) is appended to the new one: the old file is
// watched for 20 ms after the rename. (A read lease cannot say that no
// append is on its way: an open that found the old name just before the
// rename is not yet a writer the lease sees.)
#include <sys/stat.h>

#include <optional>
#include <string>

struct SourceWatch {
  SourceWatch() = default;
  SourceWatch(const SourceWatch&) = delete;
  SourceWatch& operator=(const SourceWatch&) = delete;
  ~SourceWatch();

  std::optional<struct stat> Read;  // none: the file is not watched
  int Fd = -1;                      // the old file, for what comes after the rename
};

// The same file, of the same size and time of change: what tells that no
// other program wrote it between the two looks.
bool SameFileState(const struct stat& then, const struct stat& now);

// The file was read from fd.
void WatchSource(SourceWatch& watch, int fd);
// True when nothing is watched, or path is the file as it was read.
bool SourceUnchanged(const SourceWatch& watch, const std::string& path);
// After the rename over path: what the old file gained, appended to path.
void KeepLateAppends(SourceWatch& watch, const std::string& path);
