#pragma once
// Appending to another program's file without ever leaving half an append in
// it: the old bytes and the new lines go into a temporary copy, which is
// flushed and renamed over the file. The old bytes are kept exactly, apart
// from what an append itself changes: the file is cut at the first
// character 26 in its last 128 bytes, and a last line without a line end
// gets one, so that the first new line does not join it (a lone line feed
// counts as a line end, as Linux writes it). The old bytes go from file to
// copy in the kernel where the system allows, and only the last of them,
// which an end mark may cut, are held. The caller holds the replacement's
// lock (file_replacement.h).
#include <string>
#include <string_view>
#include <vector>

#include "dos/file_replacement.h"

// What has gone into the copy last, to tell whether it ends a line. A lone
// line feed ends one too, as in a list saved with Linux line ends.
struct CopyEnd {
  char Last = 0;
  bool Any = false;
  void Add(std::string_view bytes);
  bool EndsWithLineEnd() const;
};

struct AppendCopy {
  FileReplacement File;  // its Error is the copy's first failure
  // The old bytes not yet in the copy: the last EndMarkSearchLength of them
  // wait for the end, where an end mark among them cuts the file.
  std::string Held;
  CopyEnd End;
};

// Every operation returns 0 or the DOS error of the copy's first failure;
// after a failure the file is as it was and the temporary file is gone.
int BeginAppendCopy(AppendCopy& copy, std::string_view dosPath, std::string_view tempDosPath);
// The whole file that fd reads; fd's position moves to its end.
int AddWholeFile(AppendCopy& copy, int fd);
// The lines after the old bytes, then the copy in the file's place.
int FinishAppendCopy(AppendCopy& copy, const std::vector<std::string>& lines);
