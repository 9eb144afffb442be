#pragma once
// Two files replaced together, both or neither. Both copies are complete
// and flushed before either is renamed; the first file's old lines wait in
// a flushed copy of their own until the second file is in place, and go
// back in place when the second cannot be put there (a first file that was
// not there is removed again). The caller holds the lock of both files'
// directories.
//
// Only what a reader of the first file takes is kept for its way back: its
// first lines, each as DOS reads it (up to the first 255 characters and
// its carriage return and line feed), up to an end-of-file character. An
// old file of any size or with a hole costs no more than those lines.
#include "dos/file_replacement.h"

struct PairOutcome {
  int Error = 0;              // 0, or the DOS error of the first failure
  bool SecondFailed = false;  // the failure was the second file's
  bool FirstChanged = false;  // the first file could not be put back
};

// first and second are finished copies (FinishReplacementCopy); a failure
// leaves neither copy behind. firstLines: the lines of the first file kept.
PairOutcome PutBothInPlace(FileReplacement& first, FileReplacement& second, size_t firstLines);
