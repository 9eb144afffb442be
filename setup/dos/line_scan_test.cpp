#include "dos/line_scan.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <random>
#include <string>
#include <vector>

#include "dos/dos_error.h"
#include "dos/file_ops.h"
#include "dos/file_test_fixture.h"

namespace {

struct Line {
  std::string Text, Before;
  off_t Start;
  bool operator==(const Line&) const = default;
};

void PrintTo(const Line& line, std::ostream* out) {
  *out << line.Start << ": \"" << line.Text << "\" after \"" << line.Before << "\"";
}

struct Outcome {
  std::vector<Line> Lines;
  bool LoneLineFeed = false;
  bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& outcome, std::ostream* out) {
  *out << (outcome.LoneLineFeed ? "lone line feed; " : "") << ::testing::PrintToString(outcome.Lines);
}

// The lines of the lengths as a reader that goes byte by byte finds them,
// each with the line before it cut to 255.
Outcome LinesByBytes(const std::string& bytes, const std::vector<size_t>& lengths) {
  Outcome outcome;
  const std::string data = bytes.substr(0, bytes.find('\x1a'));
  std::string line, before;
  off_t start = 0;
  auto end = [&](off_t next) {
    if (std::find(lengths.begin(), lengths.end(), line.size()) != lengths.end())
      outcome.Lines.push_back({line, before.substr(0, 255), start});
    before = line;
    line.clear();
    start = next;
  };
  for (size_t i = 0; i < data.size(); ++i) {
    const char c = data[i];
    if (c == '\n' && (i == 0 || data[i - 1] != '\r')) outcome.LoneLineFeed = true;
    if (c == '\r' && i + 1 < data.size() && data[i + 1] == '\n') {
      end(static_cast<off_t>(i + 2));
      ++i;
    } else if (c == '\r' || c == '\n') {
      end(static_cast<off_t>(i + 1));
    } else {
      line += c;
    }
  }
  if (!line.empty()) end(0);
  return outcome;
}

class LineScanTest : public FileTestFixture {
 protected:
  Outcome Scan(const std::string& bytes, const std::vector<size_t>& lengths, size_t readSize) {
    Write("list", bytes);
    const int fd = open(Path("list").c_str(), O_RDONLY | O_CLOEXEC);
    Outcome outcome;
    LineScan scan;
    scan.Lengths = lengths;
    scan.ReadSize = readSize;
    scan.Found = [&](std::string_view line, off_t start) {
      std::string before;
      EXPECT_EQ(LineBefore(fd, start, before), 0);
      outcome.Lines.push_back({std::string(line), before, start});
    };
    EXPECT_EQ(ScanLines(fd, scan), 0);
    outcome.LoneLineFeed = scan.LoneLineFeed;
    close(fd);
    return outcome;
  }
};

// Lines of every kind of end, across reads of every size, are found where
// a byte-by-byte reader finds them: a line that straddles two reads, one
// right at the file's start and end, a CR as the last byte, a line feed
// alone, an end mark, and lines too long for the steps' history.
TEST_F(LineScanTest, FindsTheLinesAByteReaderFinds) {
  const std::string longLine(300, 'x');
  const std::vector<std::string> fixtures = {
      "",
      "TC.EXE *",
      "TC.EXE *\r\n",
      "ab\r\nTC.EXE *\r\ncd\r\n",
      "ab\nTC.EXE *\ncd",
      "ab\rTC.EXE *\rcd\r",
      "\r\n\r\nTC.EXE *\r\r\n\n",
      longLine + "\r\nTC.EXE *\r\n" + longLine + "TC.EXE *\r\nTC.EXE *",
      "ab\r\nTC.EXE *\r\n\x1aTC.EXE *\r\n",
      "TC.EXE *\x1a",
      std::string(63, 'a') + "\r\nTC.EXE *\r\n",  // a CR LF across two steps
  };
  const std::vector<size_t> lengths = {8, 3, 255};
  for (const std::string& bytes : fixtures)
    for (size_t readSize : {1, 7, 64, 65, 4096}) {
      SCOPED_TRACE("read size " + std::to_string(readSize) + ": " + bytes.substr(0, 40));
      EXPECT_EQ(Scan(bytes, lengths, readSize), LinesByBytes(bytes, lengths));
    }
}

// Random lists of short lines and every line end: the steps' arithmetic
// over lines of the lengths, and of lengths near them, in all places.
TEST_F(LineScanTest, RandomListsAsAByteReaderReadsThem) {
  std::mt19937 random(35);
  const char alphabet[] = "ab\r\n\r\n";
  const std::vector<size_t> lengths = {1, 5, 64, 130};
  for (int round = 0; round < 300; ++round) {
    std::string bytes;
    const size_t size = random() % 2000;
    while (bytes.size() < size) {
      // Runs of one letter make lines of every length, up to past the history.
      if (random() % 4 == 0) bytes.append(random() % 140, 'c');
      bytes += alphabet[random() % (sizeof alphabet - 1)];
    }
    if (random() % 10 == 0) bytes.insert(random() % (bytes.size() + 1), 1, '\x1a');
    SCOPED_TRACE("round " + std::to_string(round));
    EXPECT_EQ(Scan(bytes, lengths, 1 + random() % 300), LinesByBytes(bytes, lengths));
  }
}

TEST_F(LineScanTest, AFailedReadIsTheScansError) {
  Write("list", std::string(1000, 'a'));
  const int fd = open(Path("list").c_str(), O_RDONLY | O_CLOEXEC);
  const size_t lengths[] = {8};
  LineScan scan{.Lengths = lengths, .Found = [](std::string_view, off_t) {}, .ReadSize = 100};
  InjectFileFault(FileOp::Read, 3, EIO);
  EXPECT_EQ(ScanLines(fd, scan), DosErrorFromErrno(EIO, IoDirection::Reading));
  ClearFileFaults();
  close(fd);
}

}  // namespace
