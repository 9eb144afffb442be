#pragma once
// CommitReplacement in its two steps, for a caller that must tell a copy
// that could not be completed from a copy that could not be put in place.
// Each step, on failure, records the error as CommitReplacement does, leaves
// the old file as it was and removes the temporary file.
#include "dos/text_file.h"

// Writes what is pending, flushes the copy to disk and closes it.
int FinishReplacementCopy(FileReplacement& file);
// Renames the finished copy over the old file and flushes the directory.
int PutReplacementInPlace(FileReplacement& file);
