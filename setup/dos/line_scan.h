#pragma once
// A long DOS text file read once, in large reads, for the few of its lines
// that have one of a few lengths, and for whether a line feed in it has no
// carriage return before it. The lines go by a step of 64 bytes at a time:
// a line of length L ends where a line end has another L + 1 bytes before
// it, which the places of the line ends tell without a step for each
// line. A carriage return ends a line (a line feed right after it is
// skipped), so does a lone line feed, and character 26 ends the file, as
// Lord's list's readers take them.
#include <sys/types.h>

#include <functional>
#include <span>
#include <string>
#include <string_view>

// Longer lengths are not looked for.
constexpr size_t MostScannedLength = 255;

struct LineScan {
  std::span<const size_t> Lengths;  // four at most
  // Each line of a length looked for, in the file's order, with the offset
  // of its first byte.
  std::function<void(std::string_view line, off_t start)> Found;
  bool LoneLineFeed = false;  // set by the scan, up to the end mark
  off_t EndMark = -1;         // set by the scan: the first end mark's offset, -1 for none
  size_t ReadSize = size_t{256} * 1024;
};

// Reads fd from its start, where it stands, to its end: 0 or the DOS error
// of a read. A break or an end signal ends the program between two reads.
int ScanLines(int fd, LineScan& scan);

// The line before the one that starts at start in fd's file, cut to 255
// characters; empty for the first line. 0 or the DOS error of a read.
int LineBefore(int fd, off_t start, std::string& line);
