#pragma once
// A small file read whole, for the reports that compare one with another.
#include <string>

// The bytes of the file at the Linux path; a missing file is empty, and
// absent tells so. flags are added to the open's (O_NOFOLLOW: a link is
// not followed). 0 or the DOS error.
int ReadWholeFile(const std::string& path, int flags, std::string& bytes, bool& absent);
